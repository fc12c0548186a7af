#include "ui/list/ColumnFitting.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace korvex {

std::optional<ListKind> ListKindOf(std::span<const ListColumn> columns)
{
    const auto sameTitle = [](const ListColumn& a, const ListColumn& b) { return a.title == b.title; };
    const auto same = [&](std::span<const ListColumn> kind) {
        return columns.size() == kind.size() && std::ranges::equal(columns, kind, sameTitle);
    };
    if (same(SatelliteColumns()))
        return ListKind::Satellites;
    if (same(TransponderColumns()))
        return ListKind::Transponders;
    if (same(ProgramColumns()))
        return ListKind::Programs;
    return std::nullopt;
}

ColumnFitting::ColumnFitting(QTableView* view, const ChannelListModel* model, Settings& settings)
    : view_(view), model_(model), settings_(settings)
{
    settings_.CheckColumnCount(ListKind::Satellites, static_cast<int>(SatelliteColumns().size()));
    settings_.CheckColumnCount(ListKind::Transponders, static_cast<int>(TransponderColumns().size()));
    settings_.CheckColumnCount(ListKind::Programs, static_cast<int>(ProgramColumns().size()));
    view_->horizontalHeader()->setSectionsMovable(true);
    // Before a fill replaces the columns, what the user did to them is kept.
    beforeFill_ = QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, view, [this] { Remember(); });
}

ColumnFitting::~ColumnFitting()
{
    QObject::disconnect(beforeFill_);
}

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
    const std::optional<ListKind> kind = ListKindOf(columns);
    const ColumnLayout user = kind ? settings_.Columns(*kind) : ColumnLayout{};
    given_.assign(columns.size(), 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int column = static_cast<int>(c);
        const int width = c < user.widths.size() && user.widths[c] > 0
                              ? user.widths[c]
                              : std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
        view_->setColumnWidth(column, width);
        given_[c] = view_->columnWidth(column);
    }
    for (std::size_t place = 0; place < columns.size(); ++place) {
        const int logical = place < user.order.size() ? user.order[place] : static_cast<int>(place);
        if (const int from = header->visualIndex(logical); from != static_cast<int>(place))
            header->moveSection(from, static_cast<int>(place));
    }
}

void ColumnFitting::Remember()
{
    const std::span<const ListColumn> columns = model_->Columns();
    const std::optional<ListKind> kind = ListKindOf(columns);
    const bool fittedNow = columns.data() == fitted_.data() && columns.size() == fitted_.size();
    if (!kind || !fittedNow || given_.size() != columns.size())
        return;
    const QHeaderView* header = view_->horizontalHeader();
    if (header->count() < static_cast<int>(columns.size()))
        return;
    ColumnLayout layout = settings_.Columns(*kind);
    layout.widths.resize(columns.size(), 0);
    // The last column shown takes what is left of the list: its width is the
    // window's, not the user's.
    const int stretched = header->logicalIndex(header->count() - 1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int column = static_cast<int>(c);
        if (column != stretched && header->sectionSize(column) != given_[c])
            layout.widths[c] = header->sectionSize(column);
    }
    // The order of the list's own columns; a column added beside them, as
    // while comparing, is not the user's.
    std::vector<int> order;
    for (int place = 0; place < header->count(); ++place)
        if (const int logical = header->logicalIndex(place); logical < static_cast<int>(columns.size()))
            order.push_back(logical);
    layout.order = std::ranges::is_sorted(order) ? std::vector<int>{} : order;
    if (std::ranges::all_of(layout.widths, [](int width) { return width == 0; }) && layout.order.empty())
        layout = {};
    settings_.SetColumns(*kind, layout);
}

void ColumnFitting::Reset()
{
    fitted_ = {};
    Fit();
}

} // namespace korvex
