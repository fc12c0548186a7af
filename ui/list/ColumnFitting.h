#pragma once
// The list's columns sized to their contents: each as wide as its header and
// the rows it shows, the last one taking what is left of the list. Only a
// list of other columns than the last one fitted is fitted: a refill after a
// change keeps the widths the user sees and may have set, and measuring
// costs a refill many times over.
//
// What the user did to the columns of each list (satellites, transponders,
// programs) is remembered in the settings: a width the user gave a column
// stands over the fitting, after a load too, and so does the order the
// columns were dragged into. A width is the user's when it is not the one the
// fitting gave; it is taken before the list shows other columns and when the
// window closes, and never while the comparison adds a column among them.

#include "app/Settings.h"
#include "ui/list/ChannelListModel.h"

#include <QMetaObject>

#include <optional>
#include <span>
#include <vector>

class QTableView;

namespace korvex {

// Which list the columns are, by their titles; nullopt for none of the three.
std::optional<ListKind> ListKindOf(std::span<const ListColumn> columns);

class ColumnFitting {
public:
    // Drops remembered layouts that do not fit the lists' columns.
    ColumnFitting(QTableView* view, const ChannelListModel* model, Settings& settings);
    ~ColumnFitting();
    ColumnFitting(const ColumnFitting&) = delete;
    ColumnFitting& operator=(const ColumnFitting&) = delete;

    // After a fill: fits the columns unless they are those fitted last, then
    // gives them the widths and the order the user gave them.
    void Fit();
    // A new image's list is fitted to its own contents at the next fill.
    void Forget()
    {
        fitted_ = {};
        fittedCount_ = -1;
    }
    // Keeps in the settings what the user did to the columns shown.
    void Remember();
    // Every list's columns as the fitting lays them out, in the model's order.
    void Reset();

private:
    QTableView* view_;
    const ChannelListModel* model_;
    Settings& settings_;
    std::span<const ListColumn> fitted_;  // the columns Fit last fitted
    int fittedCount_ = -1;                // the columns the view showed then, an added one included
    std::vector<int> given_;              // the width Fit gave each of them
    QMetaObject::Connection beforeFill_;
};

} // namespace korvex
