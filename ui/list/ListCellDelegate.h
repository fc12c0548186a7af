#pragma once
// How the channel list draws a cell: as the style draws an item, but the
// text from a laid-out copy kept per text. The style lays each cell's text
// out three times at every paint (to size it, to elide it and to draw it),
// which was most of the cost of drawing a screenful of rows; a list shows
// the same numbers and names paint after paint, so each text is laid out
// once. A text wider than its cell, which the style elides, and any cell
// with an icon or a check box are drawn by the style as before.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

namespace korvex {

class ListCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QStaticText& LaidOut(const QString& text, const QFont& font) const;

    // The texts drawn, laid out in font_; emptied when the font changes or
    // when they grow past a bound far above a screenful's worth.
    mutable QHash<QString, QStaticText> texts_;
    mutable QFont font_;
};

} // namespace korvex
