#pragma once
// The list table as a PDF to print or send: A4 pages, the heading (the
// image's file name, which list, the date) and the column titles on every
// page, "Page N of M" at its foot, and no row split across two pages. The
// names are drawn as text, so that a PDF reader finds and copies them; the
// fonts are the system's, each character from one that has it.
//
// Drawing text needs Qt's GUI module and a QGuiApplication; without a display
// the "offscreen" platform serves.

#include "text/ListTable.h"

#include <QByteArray>

namespace korvex {

QByteArray ListTablePdf(const ListTable& table, const ListHeading& heading);

} // namespace korvex
