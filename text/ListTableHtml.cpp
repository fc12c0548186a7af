#include "text/ListTableHtml.h"

namespace korvex {
namespace {

// Light lines between rows, numbers to the right, tuning data kept on one
// line; rows are never split across printed pages.
constexpr QLatin1StringView kStyle(
    "body{font-family:sans-serif;margin:1.5em;color:#000;background:#fff}"
    "h1{font-size:1.3em;margin:0 0 .2em}"
    "p.about{margin:0 0 1em;color:#444}"
    "table{border-collapse:collapse}"
    "th,td{padding:.2em .6em;border-bottom:1px solid #ccc;text-align:left;vertical-align:top}"
    "th{border-bottom:2px solid #888}"
    "td.number{text-align:right}"
    "td.tuning{white-space:nowrap}"
    "tr{page-break-inside:avoid;break-inside:avoid}");

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// The class of a column's cells, for the style above; empty for plain text.
QLatin1StringView CellClass(qsizetype column)
{
    switch (column) {
    case kListNumberColumn:
    case kListServiceIdColumn: return QLatin1StringView("number");
    case kListSatelliteColumn:
    case kListTransponderColumn: return QLatin1StringView("tuning");
    default: return {};
    }
}

} // namespace

QByteArray ListTableHtml(const ListTable& table, const ListHeading& heading)
{
    const QString title = heading.imageName + QStringLiteral(" - ") + heading.listName;
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n");
    html += QStringLiteral("<title>%1</title>\n").arg(Escaped(title));
    html += QStringLiteral("<style>%1</style>\n</head>\n<body>\n").arg(kStyle);
    html += QStringLiteral("<h1>%1</h1>\n").arg(Escaped(heading.imageName));
    html += QStringLiteral("<p class=\"about\">%1, %2</p>\n")
                .arg(Escaped(heading.listName), heading.date.toString(Qt::ISODate));
    html += QStringLiteral("<table>\n<thead><tr>");
    for (const QString& column : table.columns)
        html += QStringLiteral("<th>%1</th>").arg(Escaped(column));
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const QStringList& row : table.rows) {
        html += QStringLiteral("<tr>");
        for (qsizetype column = 0; column < row.size(); ++column) {
            const QLatin1StringView cellClass = CellClass(column);
            html += cellClass.isEmpty() ? QStringLiteral("<td>")
                                        : QStringLiteral("<td class=\"%1\">").arg(cellClass);
            html += Escaped(row[column]) + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

} // namespace korvex
