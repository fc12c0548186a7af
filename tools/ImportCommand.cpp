// import --csv tv|radio IMAGE CSVFILE (--out FILE | --dry-run) [--delete-missing] [--force] [--skip-read-only]

#include "db/Arrange.h"
#include "text/ShownText.h"
#include "tools/Commands.h"
#include "tools/CsvImport.h"
#include "tools/CsvTables.h"
#include "tools/ImageDiff.h"
#include "tools/PlannedCommand.h"

#include <QFile>

#include <memory>
#include <utility>

namespace korvex::cli {
namespace {

// A program table's CSV of the largest image is well under a megabyte. The
// cap leaves room for any spreadsheet's quoting, and stops a device or a pipe
// that never ends (/dev/zero, a line without an end) before it fills memory.
constexpr qint64 kCsvCap = 16 * 1024 * 1024;

std::optional<CliResult> ReadCsvFile(const CommandLine& line, const QString& path, CsvText& csv)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error(QStringLiteral("%1: cannot read the file: %2").arg(path, file.errorString()));
    // One byte past the cap tells a file too large without reading more.
    QByteArray text;
    while (text.size() <= kCsvCap) {
        const QByteArray chunk = file.read(kCsvCap + 1 - text.size());
        if (chunk.isEmpty())
            break;
        text += chunk;
    }
    if (file.error() != QFileDevice::NoError)
        return Error(QStringLiteral("%1: cannot read the file: %2").arg(path, file.errorString()));
    if (text.size() > kCsvCap) {
        const qsizetype lineEnds = text.count('\n') + text.count('\r');
        return Error(line.Problem(
            lineEnds == 0 ? QStringLiteral("%1: line 1 does not end within the first 16 MiB (%2 bytes); the file is "
                                           "no CSV that dump writes")
                                .arg(path, QString::number(kCsvCap))
                          : QStringLiteral("%1: larger than 16 MiB (%2 bytes); a program table's CSV is well under a "
                                           "megabyte")
                                .arg(path, QString::number(kCsvCap))));
    }
    csv = ReadCsv(text);
    return std::nullopt;
}


// What a written import did to the table, in one line; a count of zero is
// not named.
QByteArray ImportSummary(const TableDifference& rows, const ProgramImport& import)
{
    QStringList parts;
    if (!rows.moved.empty())
        parts << CountText(rows.moved.size(), "row", "rows") + QStringLiteral(" moved");
    if (import.valuesChanged > 0)
        parts << CountText(import.valuesChanged, "value", "values") + QStringLiteral(" changed");
    if (!rows.removed.empty())
        parts << CountText(rows.removed.size(), "row", "rows") + QStringLiteral(" deleted");
    if (parts.isEmpty())
        parts << QStringLiteral("nothing changed");
    return (QStringLiteral("import: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('\n')).toUtf8();
}

} // namespace

CliResult RunImport(const QStringList& arguments)
{
    PlannedCommand command(QStringLiteral("import"), JsonReport::No, SkipReadOnly::Yes);
    const QCommandLineOption csvTable(QStringLiteral("csv"), {}, QStringLiteral("TABLE"));
    const QCommandLineOption deleteMissing(QStringLiteral("delete-missing"));
    const QCommandLineOption force(QStringLiteral("force"));
    command.Line().Add(csvTable);
    command.Line().Add(deleteMissing);
    command.Line().Add(force);

    ProgTable programs{};
    QString csvPath;
    const auto images = [&](const CommandLine& line, QStringList& paths) -> std::optional<QString> {
        if (!line.IsSet(csvTable))
            return line.Problem(QStringLiteral("--csv tv|radio is required"));
        const std::optional<CsvTable> table = CsvTableNamed(line.Value(csvTable));
        if (table != CsvTable::Tv && table != CsvTable::Radio)
            return line.Problem(
                QStringLiteral("--csv '%1': only the tv and radio tables are imported").arg(line.Value(csvTable)));
        programs = table == CsvTable::Tv ? ProgTable::Tv : ProgTable::Radio;
        if (auto problem = TwoArguments(line, QStringLiteral("IMAGE and CSVFILE are needed"), paths))
            return problem;
        csvPath = paths.takeLast();
        return std::nullopt;
    };
    // The plan of an import is the image it makes, and what differs from the
    // image read.
    const auto plan = [&](const PlanInput& in) -> PlannedChange {
        Image& image = in.Target();
        ImportSource source{csvPath, {}, in.line.IsSet(deleteMissing), in.line.IsSet(force)};
        if (auto failed = ReadCsvFile(in.line, csvPath, source.csv))
            return *failed;
        const CharsetChoice names = NamesCharset(in.line.Charset(), *image.db);
        const ImportCheck check = CheckProgramImport(image, programs, names.charset, source);
        if (!check.error.isEmpty())
            return Error(in.line.Problem(check.error));
        auto imported = std::make_shared<Image>(image);
        if (QString refusal = ApplyProgramImport(*imported, programs, check.import); !refusal.isEmpty())
            return Error(in.line.Problem(refusal));
        // What the import writes: the whole flash.
        const ImageDifference difference = DiffImages({*image.flash, *image.db, image.fileSize},
                                                      {*imported->flash, *imported->db, SavedLength(*imported->flash)});
        PlannedChange change{
            in.dryRun ? DiffText(difference, {names.charset, names.charset})
                      : ImportSummary(difference.tables[static_cast<std::size_t>(BlockOf(programs))], check.import),
            !difference.identical, [&image, imported] {
                std::swap(image.flash, imported->flash);
                std::swap(image.db, imported->db);
                return ChangeOutcome::Written();
            },
            check.import.skipped};
        change.notice = check.notice;
        return change;
    };
    return command.Run(arguments, {.images = images, .plan = plan});
}

} // namespace korvex::cli
