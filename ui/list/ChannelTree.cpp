#include "ui/list/ChannelTree.h"

#include "text/ShownText.h"
#include "ui/list/ChannelListModel.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>

namespace korvex {
namespace {

// Appends a number right-aligned in `width` characters, as "%*d" writes it;
// without a format parser, which thousands of tree labels notice.
void AppendPadded(QString& text, int value, int width)
{
    char digits[16];
    const int length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    for (int pad = length; pad < width; ++pad)
        text += QLatin1Char(' ');
    text += QLatin1String(digits, length);
}

// A node of the tree: an item with, while it is marked, the mark's look.
class NodeItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    QVariant data(int column, int role) const override
    {
        if (mark && column == 0) {
            switch (role) {
            case Qt::BackgroundRole: return mark->ground;
            case Qt::FontRole: return mark->font;
            case Qt::ToolTipRole: return mark->tip;
            default: break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    std::shared_ptr<const NodeMark> mark;
};

} // namespace

void ChannelTree::SetMark(const TreeNode& node, std::shared_ptr<const NodeMark> mark)
{
    static_cast<NodeItem*>(node.item)->mark = std::move(mark);
}

bool ChannelTree::Marked(const TreeNode& node)
{
    return static_cast<const NodeItem*>(node.item)->mark != nullptr;
}

ChannelTree::Source ChannelTree::SourceNow() const
{
    const ChannelDatabase& db = state_.database();
    return {{db.Sats().begin(), db.Sats().end()}, {db.Tps().begin(), db.Tps().end()}};
}

bool ChannelTree::Source::SameEntries(const Source& other) const
{
    const auto sameEntry = [](const auto& a, const auto& b) { return a.entryWord == b.entryWord; };
    return std::ranges::equal(sats, other.sats, sameEntry) && std::ranges::equal(tps, other.tps, sameEntry);
}

void ChannelTree::Build()
{
    const ChannelDatabase& db = state_.database();
    source_ = SourceNow();
    const QSignalBlocker quiet(widget_);
    widget_->clear();
    treeNodes.fill(TreeNode{});

    auto* allPrograms = new NodeItem(widget_, {QStringLiteral("AllPrograms")});
    treeNodes[0] = {allPrograms, kTreeAllPrograms, 0, 0};
    auto* satelliteRoot = new NodeItem(widget_, {QString::asprintf("Satellite(%d)", db.numSats)});
    treeNodes[1] = {satelliteRoot, kTreeSatelliteRoot, 0, 0};

    // Each satellite's transponders in table order, found in one sorted
    // list of the transponders instead of a pass over all of them per
    // satellite.
    const auto satIdOf = [&](std::uint16_t t) -> std::uint16_t { return db.tps[t].satId; };
    std::vector<std::uint16_t> bySat(db.numTps);
    std::iota(bySat.begin(), bySat.end(), std::uint16_t{0});
    std::ranges::stable_sort(bySat, {}, satIdOf);

    // The satellites' nodes are made apart from the tree and put under
    // their root at once: a node added to an item the view shows is a
    // signal to the view, a node added to one it does not show is not.
    QList<QTreeWidgetItem*> satItems;
    std::size_t n = 2;
    for (std::uint16_t s = 0; s < db.numSats && n < kMaxTreeNodes; ++s) {
        const SatRecord& sat = db.sats[s];
        auto* satItem = new NodeItem(QStringList{SatelliteLabel(s)});
        satItems.push_back(satItem);
        treeNodes[n++] = {satItem, kTreeSatellite, s, 0};
        // Each transponder node remembers the transponder's own index in tps,
        // so it selects that transponder however the table is ordered.
        const auto own = std::ranges::equal_range(bySat, sat.satId, {}, satIdOf);
        std::size_t k = 0;
        for (auto it = own.begin(); it != own.end() && k < kMaxTreeTpsPerSat && n < kMaxTreeNodes; ++it, ++k) {
            auto* tpItem = new NodeItem(satItem, {TransponderLabel(k, *it)});
            treeNodes[n++] = {tpItem, kTreeTransponder, 0, *it};
        }
    }
    satelliteRoot->addChildren(satItems);
    numTreeNodes = static_cast<std::uint16_t>(n);
}

void ChannelTree::Clear()
{
    {
        const QSignalBlocker quiet(widget_);
        widget_->clear();
    }
    treeNodes.fill(TreeNode{});
    numTreeNodes = 0;
}

QString ChannelTree::SatelliteLabel(std::uint16_t s) const
{
    const SatRecord& sat = state_.database().sats[s];
    QString label;
    AppendPadded(label, s, 3);
    label += QLatin1Char('_');
    label += NameText(sat.satName, state_.nameCharset().charset);
    label += QLatin1Char('(');
    AppendPadded(label, sat.tpCount, 0);
    label += QLatin1Char(')');
    return label;
}

QString ChannelTree::TransponderLabel(std::size_t k, std::uint16_t t) const
{
    QString label;
    label.reserve(12);
    AppendPadded(label, static_cast<int>(k), 3);
    label += QLatin1Char('_');
    AppendPadded(label, static_cast<int>(state_.database().tps[t].frequency), 5);
    return label;
}

void ChannelTree::RefreshLabels()
{
    source_ = SourceNow();
    std::size_t k = 0;
    for (std::size_t i = 0; i < numTreeNodes; ++i) {
        const TreeNode& node = treeNodes[i];
        switch (node.kind) {
        case kTreeSatelliteRoot:
            node.item->setText(0, QString::asprintf("Satellite(%d)", state_.database().numSats));
            break;
        case kTreeSatellite:
            node.item->setText(0, SatelliteLabel(node.satIndex));
            k = 0;
            break;
        case kTreeTransponder:
            node.item->setText(0, TransponderLabel(k++, node.tpIndex));
            break;
        default:
            break;
        }
    }
}

void ChannelTree::ShowAgain(ListType listType, std::uint16_t selectedSat, std::uint16_t selectedTp)
{
    // When the satellites' and transponders' entries are those the tree was
    // built from, its structure is the same, and relabelling it gives what a
    // rebuild would, at a fraction of the cost; when their records are the
    // same too (a program was moved, say), so are its labels.
    const Source now = SourceNow();
    if (numTreeNodes > 0 && now == source_)
        return;
    if (numTreeNodes > 0 && now.SameEntries(source_)) {
        RefreshLabels();
        return;
    }
    Build();
    Select(listType, selectedSat, selectedTp);
}

void ChannelTree::Select(ListType listType, std::uint16_t selectedSat, std::uint16_t selectedTp)
{
    const QSignalBlocker quiet(widget_);
    for (std::size_t i = 0; i < numTreeNodes; ++i) {
        const TreeNode& node = treeNodes[i];
        const bool current =
            (listType == ListType::AllPrograms && node.kind == kTreeAllPrograms) ||
            (listType == ListType::Satellites && node.kind == kTreeSatelliteRoot) ||
            (listType == ListType::SatTransponders && node.kind == kTreeSatellite && node.satIndex == selectedSat) ||
            (listType == ListType::TpPrograms && node.kind == kTreeTransponder && node.tpIndex == selectedTp);
        if (current) {
            widget_->setCurrentItem(node.item);
            break;
        }
    }
}

const TreeNode* ChannelTree::NodeOf(const QTreeWidgetItem* item) const
{
    for (std::size_t i = 0; i < numTreeNodes; ++i)
        if (treeNodes[i].item == item)
            return &treeNodes[i];
    return nullptr;
}

namespace {

// No record lies at this offset: offsets have 24 bits.
constexpr std::uint64_t kNoRecord = 1ull << 32;

template <typename Records>
std::optional<std::uint16_t> IndexAt(const Records& records, std::uint64_t offset)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (RecordOffsetOf(records[i].entryWord) == offset)
            return static_cast<std::uint16_t>(i);
    return std::nullopt;
}

} // namespace

std::optional<ListType> ChannelTree::ListOf(const TreeNode& node, std::uint16_t& selectedSat,
                                                 std::uint16_t& selectedTp)
{
    switch (node.kind) {
    case kTreeSatelliteRoot:
        return ListType::Satellites;
    case kTreeSatellite:
        selectedSat = node.satIndex;
        return ListType::SatTransponders;
    case kTreeTransponder:
        selectedTp = node.tpIndex;
        return ListType::TpPrograms;
    case kTreeAllPrograms:
        return ListType::AllPrograms;
    default:
        return std::nullopt;
    }
}

ChannelTree::Chosen ChannelTree::Remember(std::uint16_t selectedSat, std::uint16_t selectedTp) const
{
    const ChannelDatabase& db = state_.database();
    return {selectedSat < db.numSats ? RecordOffsetOf(db.sats[selectedSat].entryWord) : kNoRecord,
            selectedTp < db.numTps ? RecordOffsetOf(db.tps[selectedTp].entryWord) : kNoRecord};
}

void ChannelTree::Relocate(const Chosen& chosen, ListType& listType, std::uint16_t& selectedSat,
                           std::uint16_t& selectedTp) const
{
    const ChannelDatabase& db = state_.database();
    const std::optional<std::uint16_t> sat = IndexAt(db.Sats(), chosen.satOffset);
    const std::optional<std::uint16_t> tp = IndexAt(db.Tps(), chosen.tpOffset);
    if ((listType == ListType::SatTransponders && !sat) || (listType == ListType::TpPrograms && !tp))
        listType = ListType::Satellites;
    selectedSat = sat.value_or(0);
    selectedTp = tp.value_or(0);
}

} // namespace korvex
