// The list table as a PDF, read back by a real PDF reader (pdftotext): every
// name as text in list order, the heading and "Page N of M" on every page,
// and no row split across two pages.

#include "text/ListTablePdf.h"

#include <QDate>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvex {
namespace {

// A table of `rows` programs named "Program 1", "Program 2"..., the second
// with markup characters in its name.
ListTable Table(int rows)
{
    ListTable table;
    table.columns = {"No.", "Name", "Satellite", "Transponder", "Service ID", "Favourites", "Lock"};
    for (int row = 1; row <= rows; ++row)
        table.rows.push_back({QString::number(row),
                              row == 2 ? QStringLiteral("A<b>&\"c\"") : QStringLiteral("Program %1").arg(row),
                              "19.2E", "11 778 H 27 500", QString::number(100 + row), "Movies/",
                              row % 2 ? QString() : QStringLiteral("Locked")});
    return table;
}

// The pages of the PDF as pdftotext reads them, keeping each page's layout.
QStringList PagesOf(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                               path, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished()) << "pdftotext (poppler-utils) could not be run";
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

TEST(ListTablePdf, AReaderFindsEveryRowWholeInListOrderUnderTheHeadingOfEveryPage)
{
    const int rows = 150;
    const ListHeading heading{QStringLiteral("box.bin"), QStringLiteral("TV list"), QDate(2026, 12, 13)};
    const QStringList pages = PagesOf(ListTablePdf(Table(rows), heading));
    ASSERT_GE(pages.size(), 2) << "150 rows fill more than one page";
    int next = 1;
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        const QStringList lines = pages[page].split(QLatin1Char('\n'));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("box.bin")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("TV list, 2026-12-13")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())));
        for (const QString& line : lines) {
            const QStringList words = line.simplified().split(QLatin1Char(' '));
            bool isNumber = false;
            if (words.size() < 2 || words[0].toInt(&isNumber) != next || !isNumber)
                continue;
            // The whole row on one line: number, name, satellite, transponder, service id.
            const QString name = next == 2 ? QStringLiteral("A<b>&\"c\"") : QStringLiteral("Program %1").arg(next);
            EXPECT_TRUE(line.simplified().startsWith(QStringLiteral("%1 %2 19.2E 11 778 H 27 500 %3")
                                                         .arg(next)
                                                         .arg(name)
                                                         .arg(100 + next)))
                << line.toStdString();
            ++next;
        }
    }
    EXPECT_EQ(next, rows + 1) << "every row, in list order";
}

} // namespace
} // namespace korvex

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
