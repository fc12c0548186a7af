#pragma once
// The list's columns sized to their contents: each as wide as its header and
// the rows it shows, the last one taking what is left of the list. Only a
// list of other columns than the last one fitted is fitted: a refill after a
// change keeps the widths the user sees and may have set, and measuring
// costs a refill many times over.

#include "ui/list/ChannelListModel.h"

#include <span>

class QTableView;

namespace korvex {

class ColumnFitting {
public:
    ColumnFitting(QTableView* view, const ChannelListModel* model) : view_(view), model_(model) {}

    // After a fill: fits the columns unless they are those fitted last.
    void Fit();
    // A new image's list is fitted to its own contents at the next fill.
    void Forget() { fitted_ = {}; }

private:
    QTableView* view_;
    const ChannelListModel* model_;
    std::span<const ListColumn> fitted_;  // the columns Fit last fitted
};

} // namespace korvex
