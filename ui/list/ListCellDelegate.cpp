#include "ui/list/ListCellDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace korvex {
namespace {

// Far more texts than a screen of rows shows, few enough to hold cheaply.
constexpr qsizetype kMaxKeptTexts = 8192;

// The colour the style gives an item's text in this state.
QColor TextColour(const QStyleOptionViewItem& option)
{
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text);
}

// A cell the style draws with nothing over its text. The focus frame is
// drawn over the text of the one current cell: the style draws that cell
// whole.
QStaticText PlainStaticText(const QString& text, const QFont& font)
{
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return laidOut;
}

bool DrawnAsPlainText(const QStyleOptionViewItem& option)
{
    constexpr auto kOwnLayout = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                                QStyleOptionViewItem::HasDecoration;
    return !option.text.isEmpty() && !(option.features & kOwnLayout) && !(option.state & (QStyle::State_Editing | QStyle::State_HasFocus)) &&
           option.direction == Qt::LeftToRight &&
           (option.displayAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft &&
           (option.displayAlignment & Qt::AlignVertical_Mask) == Qt::AlignVCenter;
}

} // namespace

QStaticText ListCellDelegate::LaidOut(const QString& text, const QFont& font) const
{
    KeepFont(font);
    auto it = texts_.find(text);
    if (it == texts_.end())
        it = texts_.insert(text, PlainStaticText(text, font));
    return *it;
}

QStaticText ListCellDelegate::Elided(const QString& text, const QFont& font, Qt::TextElideMode mode, int width) const
{
    KeepFont(font);
    const ElidedKey key{text, width * 4 + static_cast<int>(mode)};
    auto it = elided_.find(key);
    if (it == elided_.end())
        it = elided_.insert(key, PlainStaticText(QFontMetrics(font).elidedText(text, mode, width), font));
    return *it;
}

void ListCellDelegate::KeepFont(const QFont& font) const
{
    if (font == font_ && texts_.size() < kMaxKeptTexts && elided_.size() < kMaxKeptTexts)
        return;
    texts_.clear();
    elided_.clear();
    font_ = font;
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (!DrawnAsPlainText(cell)) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    // The style's text margins: the focus frame's and one pixel more.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
    QStaticText text = LaidOut(cell.text, cell.font);
    // The line's height is the whole text's, also when it is elided, as the
    // style has it: the text wider than the cell is elided as the style
    // elides it, by the font's metrics, to the width of the text's room.
    const QSizeF size = text.size();
    if (size.width() > textRect.width())
        text = Elided(cell.text, cell.font, cell.textElideMode, textRect.width());
    // The background, the selection and the focus frame, then the text.
    cell.text.clear();
    cell.features &= ~QStyleOptionViewItem::HasDisplay;
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    painter->save();
    painter->setClipRect(cell.rect, Qt::IntersectClip);
    painter->setPen(TextColour(cell));
    painter->setFont(cell.font);
    // Where the style puts a line: its height rounded, centred in whole pixels.
    const QRect line = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignVCenter, size.toSize(), textRect);
    painter->drawStaticText(QPointF(textRect.x(), line.top()), text);
    painter->restore();
}

} // namespace korvex
