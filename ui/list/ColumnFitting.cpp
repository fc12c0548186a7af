#include "ui/list/ColumnFitting.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace korvex {

void ColumnFitting::Fit()
{
    const std::span<const ListColumn> columns = model_->Columns();
    if (columns.data() == fitted_.data() && columns.size() == fitted_.size())
        return;
    fitted_ = columns;
    // The view measures the rows from the first shown, a hundred at most.
    const QAbstractItemView* view = view_;
    QHeaderView* header = view_->horizontalHeader();
    header->setStretchLastSection(true);
    header->setResizeContentsPrecision(100);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int column = static_cast<int>(c);
        view_->setColumnWidth(column, std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column)));
    }
}

} // namespace korvex
