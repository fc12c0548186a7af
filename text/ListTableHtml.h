#pragma once
// The list table as one HTML page that stands on its own: UTF-8, its styles
// inside the page, nothing loaded from anywhere else (no style sheet, script,
// font or picture), so that it opens the same from a mail or a USB stick.
// Every text from the image is escaped, so that a name holding "<", "&" or a
// quote is shown as written and never read as markup. Every element is
// closed, so that an XML reader reads the page as well as a browser does.

#include "text/ListTable.h"

#include <QByteArray>

namespace korvex {

QByteArray ListTableHtml(const ListTable& table, const ListHeading& heading);

} // namespace korvex
