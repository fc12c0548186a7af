// korvex-cli export: a program table as a page for people (HTML, PDF) or for
// a spreadsheet (CSV), all of it or one favourite group's members, in list
// order. The format follows the file name's extension. A PDF is drawn, which
// needs a QGuiApplication: main makes one for this command.

#include "io/AtomicFile.h"
#include "text/ListTable.h"
#include "text/ListTableHtml.h"
#include "text/ListTablePdf.h"
#include "tools/CliSupport.h"
#include "tools/Commands.h"
#include "tools/CsvTables.h"
#include "tools/FavouriteGroups.h"

#include <QDate>
#include <QFileInfo>

namespace korvex::cli {
namespace {

enum class ExportFormat { Html, Pdf, Csv };

// The format a file name's extension names, in any case.
std::optional<ExportFormat> FormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm")
        return ExportFormat::Html;
    if (suffix == u"pdf")
        return ExportFormat::Pdf;
    if (suffix == u"csv")
        return ExportFormat::Csv;
    return std::nullopt;
}

} // namespace

CliResult RunExport(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("export"));
    const QCommandLineOption out(QStringLiteral("out"), {}, QStringLiteral("FILE"));
    const QCommandLineOption favourites(QStringLiteral("favourites"), {}, QStringLiteral("GROUP"));
    const QCommandLineOption tv(QStringLiteral("tv"));
    const QCommandLineOption radio(QStringLiteral("radio"));
    line.Add(out);
    line.Add(favourites);
    line.Add(tv);
    line.Add(radio);
    if (auto problem = line.Parse(arguments))
        return Error(*problem);
    if (line.HelpAsked())
        return Usage();
    QString imagePath;
    if (auto problem = OneImage(line, imagePath))
        return Error(*problem);
    QString outPath;
    if (auto problem = OutPath(line, out, outPath))
        return Error(*problem);
    const std::optional<ExportFormat> format = FormatOf(outPath);
    if (!format)
        return Error(line.Problem(
            QStringLiteral("--out '%1': unknown format; the file name ends in .html, .pdf or .csv").arg(outPath)));
    if (line.IsSet(tv) && line.IsSet(radio))
        return Error(line.Problem(QStringLiteral("give only one of --tv and --radio")));
    const ProgTable table = line.IsSet(radio) ? ProgTable::Radio : ProgTable::Tv;
    std::optional<std::size_t> group;
    if (line.IsSet(favourites)) {
        group = FavouriteGroupNamed(line.Value(favourites));
        if (!group)
            return Error(line.Problem(
                QStringLiteral("--favourites '%1': the groups are Movies, Music, Cartoons, News, Sport and Adult")
                    .arg(line.Value(favourites))));
    }

    Image image;
    if (auto failed = LoadImage(imagePath, image))
        return *failed;
    const NameCharset names = NamesCharset(line.Charset(), *image.db).charset;
    const std::vector<ListedProgram> programs = ListedPrograms(*image.db, table, group);
    const ListHeading heading{QFileInfo(imagePath).fileName(), ListName(table, group), QDate::currentDate()};
    QByteArray bytes;
    switch (*format) {
    case ExportFormat::Html: bytes = ListTableHtml(ProgramListTable(*image.db, programs, names), heading); break;
    case ExportFormat::Pdf: bytes = ListTablePdf(ProgramListTable(*image.db, programs, names), heading); break;
    case ExportFormat::Csv: bytes = ProgramsCsv(programs, names); break;
    }
    if (const QString why = WriteFileAtomically(outPath, bytes); !why.isEmpty())
        return Error(QStringLiteral("%1: cannot write the file: %2").arg(outPath, why));
    return Written(outPath);
}

} // namespace korvex::cli
