// The channel list's cells drawn from texts laid out once look exactly as the
// style draws them: plain, selected, current with focus, on a change colour,
// greyed and disabled, with a name in other letters, and a text too wide for
// its cell (which the style elides).

#include "ui/list/ListCellDelegate.h"

#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

using namespace korvex;

class ListCellDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void cellsLookAsTheStyleDrawsThem();
};

namespace {

struct Cell {
    QString text;
    QColor background;  // none when invalid
    QColor foreground;
    bool enabled;
};

Cell Plain(const char* text) { return {QString::fromUtf8(text), {}, {}, true}; }
Cell Marked(const char* text) { return {QString::fromUtf8(text), QColor(0xFF, 0xEB, 0xA8), {}, true}; }
Cell Greyed(const char* text) { return {QString::fromUtf8(text), {}, QColor(0x80, 0x80, 0x80), false}; }

QStandardItemModel* MakeModel(QObject* parent)
{
    const Cell cells[][3] = {
        {Plain("1"), Plain("Das Erste HD"), Plain("28106")},
        {Marked("2"), Marked("ZDF"), Marked("moved")},
        {Greyed("3"), Greyed("Ærø Kanal – Ελληνικά"), {QStringLiteral("gone"), QColor(0xE4, 0xE4, 0xE4), {}, false}},
        {Plain("4"), Plain("A name far too wide for the narrow column it stands in"), Plain("")},
        {Plain("12345"), Plain("<b>not bold</b> & more"), Plain("0")},
    };
    auto* model = new QStandardItemModel(std::size(cells), 3, parent);
    for (int row = 0; row < static_cast<int>(std::size(cells)); ++row)
        for (int column = 0; column < 3; ++column) {
            const Cell& cell = cells[row][column];
            auto* item = new QStandardItem(cell.text);
            item->setData(QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)), Qt::TextAlignmentRole);
            if (cell.background.isValid())
                item->setBackground(cell.background);
            if (cell.foreground.isValid())
                item->setForeground(cell.foreground);
            item->setEditable(false);
            item->setEnabled(cell.enabled);
            model->setItem(row, column, item);
        }
    return model;
}

} // namespace

void ListCellDelegateTest::cellsLookAsTheStyleDrawsThem()
{
    QTableView view;
    view.setModel(MakeModel(&view));
    view.setWordWrap(false);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.horizontalHeader()->resizeSection(1, 120);
    view.resize(420, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();

    QStyledItemDelegate styleDelegate;
    ListCellDelegate listDelegate;
    const auto drawnBy = [&](QAbstractItemDelegate* delegate) {
        view.setItemDelegate(delegate);
        return view.viewport()->grab().toImage();
    };
    const struct {
        const char* what;
        int selectedRow;  // -1: none
        int currentRow;
    } states[] = {{"nothing selected", -1, 0}, {"a row selected", 1, 1}, {"another row current", 0, 4}};
    for (const auto& state : states) {
        view.clearSelection();
        if (state.selectedRow >= 0)
            view.selectRow(state.selectedRow);
        view.selectionModel()->setCurrentIndex(view.model()->index(state.currentRow, 1), QItemSelectionModel::NoUpdate);
        // Drawn twice by the list's delegate: from texts laid out anew, then
        // from those it kept.
        const QImage expected = drawnBy(&styleDelegate);
        QVERIFY2(drawnBy(&listDelegate) == expected, state.what);
        QVERIFY2(drawnBy(&listDelegate) == expected, state.what);
    }
    view.setItemDelegate(nullptr);
}

QTEST_MAIN(ListCellDelegateTest)
#include "ListCellDelegateTest.moc"
