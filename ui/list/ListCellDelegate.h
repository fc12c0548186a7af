#pragma once
// How the channel list draws a cell: as the style draws an item, but the
// text from a laid-out copy kept per text. The style lays each cell's text
// out three times at every paint (to size it, to elide it and to draw it),
// which was most of the cost of drawing a screenful of rows; a list shows
// the same numbers and names paint after paint, so each text is laid out
// once, and a text too wide for its cell is elided once per width. Any cell
// with an icon or a check box is drawn by the style as before.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

#include <utility>

namespace korvex {

class ListCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QStaticText LaidOut(const QString& text, const QFont& font) const;
    QStaticText Elided(const QString& text, const QFont& font, Qt::TextElideMode mode, int width) const;
    // Empties what is kept when the font changes or when it has grown past
    // a bound far above a screenful's worth.
    void KeepFont(const QFont& font) const;

    // The texts drawn, laid out in font_; and the texts elided, by their
    // text, width and elide mode.
    using ElidedKey = std::pair<QString, int>;
    mutable QHash<QString, QStaticText> texts_;
    mutable QHash<ElidedKey, QStaticText> elided_;
    mutable QFont font_;
};

} // namespace korvex
