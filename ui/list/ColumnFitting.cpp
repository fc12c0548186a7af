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
    QHeaderView* header = view_->horizontalHeader();
    if (columns.data() == fitted_.data() && columns.size() == fitted_.size() && header->count() == fittedCount_)
        return;
    fitted_ = columns;
    fittedCount_ = header->count();
    // The view measures the rows from the first shown, a hundred at most.
    const QAbstractItemView* view = view_;
    header->setStretchLastSection(true);
    header->setResizeContentsPrecision(100);
    // The user's layout is of the list's own columns: not given while the
    // comparison adds its column among them.
    const std::optional<ListKind> kind = ListKindOf(columns);
    const bool ownColumns = header->count() == static_cast<int>(columns.size());
    const ColumnLayout user = kind && ownColumns ? settings_.Columns(*kind) : ColumnLayout{};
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
    const QHeaderView* header = view_->horizontalHeader();
    // Only what the user did to the list's own columns as Fit laid them out:
    // while the comparison adds its column among them, or just after it
    // ended, the widths the view shows are not the list's.
    const bool fittedNow = columns.data() == fitted_.data() && columns.size() == fitted_.size() &&
                           header->count() == fittedCount_ && fittedCount_ == static_cast<int>(columns.size());
    if (!kind || !fittedNow || given_.size() != columns.size())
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
    std::vector<int> order;
    for (int place = 0; place < header->count(); ++place)
        order.push_back(header->logicalIndex(place));
    layout.order = std::ranges::is_sorted(order) ? std::vector<int>{} : order;
    if (std::ranges::all_of(layout.widths, [](int width) { return width == 0; }) && layout.order.empty())
        layout = {};
    settings_.SetColumns(*kind, layout);
}

void ColumnFitting::Reset()
{
    fitted_ = {};
    fittedCount_ = -1;
    Fit();
}

} // namespace korvex
