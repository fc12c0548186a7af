#include "text/ListTablePdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <vector>

namespace korvex {
namespace {

constexpr int kResolution = 300;  // dots per inch of the page's coordinates
constexpr qreal kCellPadding = 1.0;  // of a line's height, between columns
constexpr qreal kRowSpacing = 1.35;  // a row's height, in lines

QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}

bool RightAligned(qsizetype column) { return column == kListNumberColumn || column == kListServiceIdColumn; }

// The width each column needs for its title (in the titles' bold font) and
// its widest cell, with room between columns, shrunk in
// proportion when the table is wider than the page.
std::vector<qreal> ColumnWidths(const ListTable& table, const QFontMetricsF& metrics, const QFontMetricsF& titles,
                                qreal pageWidth)
{
    const qreal padding = metrics.height() * kCellPadding;
    std::vector<qreal> widths;
    for (qsizetype column = 0; column < table.columns.size(); ++column) {
        qreal width = titles.horizontalAdvance(table.columns[column]);
        for (const QStringList& row : table.rows)
            width = std::max(width, metrics.horizontalAdvance(row.value(column)));
        widths.push_back(width + padding);
    }
    qreal total = 0;
    for (qreal width : widths)
        total += width;
    if (total > pageWidth)
        for (qreal& width : widths)
            width *= pageWidth / total;
    return widths;
}

class PageDrawer {
public:
    PageDrawer(QPainter& painter, const ListTable& table, const ListHeading& heading, const QRectF& page)
        : painter_(painter), table_(table), heading_(heading), page_(page),
          body_(painter.font()), bold_(Bold(body_)), metrics_(body_, painter.device()),
          rowHeight_(metrics_.height() * kRowSpacing),
          widths_(ColumnWidths(table, metrics_, QFontMetricsF(bold_, painter.device()), page.width()))
    {
        title_ = bold_;
        title_.setPointSizeF(body_.pointSizeF() * 1.4);
        const qreal headingHeight = QFontMetricsF(title_, painter.device()).height() + 2 * rowHeight_;
        tableTop_ = page_.top() + headingHeight + rowHeight_;                    // below the column titles
        const qreal tableBottom = page_.bottom() - 1.5 * rowHeight_;             // above the foot
        rowsPerPage_ = std::max(1, static_cast<int>((tableBottom - tableTop_) / rowHeight_));
    }

    int PageCount() const
    {
        const int rows = static_cast<int>(table_.rows.size());
        return std::max(1, (rows + rowsPerPage_ - 1) / rowsPerPage_);
    }

    void DrawPage(int page, int pageCount)
    {
        qreal y = page_.top();
        painter_.setFont(title_);
        const qreal titleHeight = QFontMetricsF(title_, painter_.device()).height();
        painter_.drawText(QRectF(page_.left(), y, page_.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          heading_.imageName);
        y += titleHeight;
        painter_.setFont(body_);
        painter_.drawText(QRectF(page_.left(), y, page_.width(), rowHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                          heading_.listName + QStringLiteral(", ") + heading_.date.toString(Qt::ISODate));
        y = tableTop_ - rowHeight_;
        painter_.setFont(bold_);
        DrawRow(table_.columns, y);
        painter_.drawLine(QPointF(page_.left(), tableTop_), QPointF(page_.right(), tableTop_));
        painter_.setFont(body_);
        const std::size_t first = static_cast<std::size_t>(page) * static_cast<std::size_t>(rowsPerPage_);
        const std::size_t end = std::min(table_.rows.size(), first + static_cast<std::size_t>(rowsPerPage_));
        y = tableTop_;
        for (std::size_t row = first; row < end; ++row, y += rowHeight_)
            DrawRow(table_.rows[row], y);
        painter_.drawText(QRectF(page_.left(), page_.bottom() - rowHeight_, page_.width(), rowHeight_),
                          Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount));
    }

private:
    void DrawRow(const QStringList& cells, qreal y)
    {
        const qreal gap = metrics_.height() * kCellPadding;  // between two columns' texts
        qreal x = page_.left();
        for (qsizetype column = 0; column < cells.size() && column < static_cast<qsizetype>(widths_.size());
             ++column) {
            const qreal width = widths_[static_cast<std::size_t>(column)];
            const QRectF cell(x + gap / 2, y, width - gap, rowHeight_);
            painter_.drawText(cell, (RightAligned(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                              cells[column]);
            x += width;
        }
    }

    QPainter& painter_;
    const ListTable& table_;
    const ListHeading& heading_;
    QRectF page_;
    QFont body_;
    QFont bold_;
    QFont title_;
    QFontMetricsF metrics_;
    qreal rowHeight_;
    std::vector<qreal> widths_;
    qreal tableTop_ = 0;
    int rowsPerPage_ = 1;
};

} // namespace

QByteArray ListTablePdf(const ListTable& table, const ListHeading& heading)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                         QPageLayout::Millimeter));
        writer.setTitle(heading.imageName + QStringLiteral(" - ") + heading.listName);
        writer.setCreator(QStringLiteral("Korvex"));
        QPainter painter(&writer);
        QFont font(QStringLiteral("Sans Serif"));
        font.setPointSizeF(9);
        painter.setFont(font);
        PageDrawer drawer(painter, table, heading, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())));
        const int pages = drawer.PageCount();
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            drawer.DrawPage(page, pages);
        }
    }
    return pdf;
}

} // namespace korvex
