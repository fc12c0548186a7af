// Read-only records as korvex-cli meets them: every writer refuses with the
// reason (exit 2) and writes nothing; check lists each one.

#include "tests/tools/CliFixtures.h"
#include "tests/support/OverlapImages.h"
#include "db/WriteGuard.h"
#include "tools/Csv.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::AsByteArray;
using testing::CaseName;
using testing::CliTest;
using testing::Finished;
using testing::OverlapImage;
using testing::ReadFile;
using testing::RunCli;

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

class OverlapCliTest : public CliTest, public ::testing::WithParamInterface<OverlapImage> {
protected:
    // The image's CSV with the last TV program's name changed.
    QString RenamedLastProgramCsv(const QString& image)
    {
        const Finished dump = RunCli({"dump", "--csv", "tv", image});
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        cli::CsvText text = cli::ReadCsv(dump.out);
        QByteArray csv;
        for (std::size_t r = 0; r < text.records.size(); ++r) {
            QStringList fields = text.records[r].fields;
            if (r + 1 == text.records.size())
                fields[1] = QStringLiteral("Renamed");
            csv += cli::CsvRecordText(fields);
        }
        return WriteText(QStringLiteral("tv.csv"), csv);
    }
};

TEST_P(OverlapCliTest, EveryWriterRefusesTheReadOnlyRecordAndCheckListsIt)
{
    const OverlapImage& c = GetParam();
    const QString image = Write(QStringLiteral("image.bin"), c.built.bytes);
    const QString out = Path(QStringLiteral("out.bin"));
    const QString last = QString::number(c.built.recordOffsets[2].size() - 1);
    const QString csv = RenamedLastProgramCsv(image);
    const std::vector<QStringList> writers{
        {"set", image, "--out", out, "--tv", last, "serviceId=5"},
        {"flags", image, "--out", out, "--tv", last, "--lock"},
        {"move", image, "--out", out, "--tv", last, "--to", "0"},
        {"delete", image, "--out", out, "--tv", last},
        {"sort", image, "--out", out, "--tv", "--by", "name"},
        {"import", "--csv", "tv", image, csv, "--out", out},
        // Every name of the table renamed; in Latin-1 every byte reads and is
        // written back as it was, whatever the record's bytes are.
        {"rename", image, "--out", out, "--tv", "--charset", "ISO-8859-1", "--regex", "--find", "^", "--replace", "X",
         "--cut"},
        // A dry run refuses what the real one would.
        {"rename", image, "--dry-run", "--tv", last, "--charset", "ISO-8859-1", "--regex", "--find", "^", "--replace",
         "X", "--cut"},
    };
    for (const QStringList& arguments : writers) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        testing::ExpectRefused(RunCli(arguments), 2, c.reason);
        EXPECT_FALSE(QFile::exists(out));
    }
    EXPECT_EQ(ReadFile(image), AsByteArray(c.built.bytes));

    const Finished check = RunCli({"check", image});
    EXPECT_EQ(check.exitCode, 3);
    EXPECT_TRUE(check.out.contains((QStringLiteral("tvProgs[%1]: ").arg(last) + Text(c.reason)).toUtf8()))
        << check.out.toStdString();
}

// With --skip-read-only a change of many records writes the rest and lists
// the read-only record with its reason, in text and JSON; its dry run exits 3.
TEST_P(OverlapCliTest, SkipReadOnlyWritesTheRestAndListsTheRecordSkipped)
{
    const OverlapImage& c = GetParam();
    const QString image = Write(QStringLiteral("image.bin"), c.built.bytes);
    const QString out = Path(QStringLiteral("out.bin"));
    const QString last = QString::number(c.built.recordOffsets[2].size() - 1);
    const QByteArray listed = "Skipped, read-only (left as they are): 1\n  TV program " + last.toUtf8() + ": " +
                              QByteArray(c.reason.data(), static_cast<qsizetype>(c.reason.size())) + "\n";
    const std::vector<QStringList> writers{
        {"rename", image, "--tv", "--charset", "ISO-8859-1", "--regex", "--find", "^", "--replace", "X", "--cut",
         "--skip-read-only"},
        // Every program is in no favourite group.
        {"clean", image, "--no-favourite", "--skip-read-only"},
    };
    // The spreadsheet renames the last program, which is read-only, and the
    // first, which is not.
    const QString csv = RenamedLastProgramCsv(image);
    for (const QStringList& arguments : writers) {
        SCOPED_TRACE(arguments.first().toStdString());
        // Without it, the refusal names the record and says how to write the rest.
        testing::ExpectRefused(RunCli(arguments.mid(0, arguments.size() - 1) + QStringList{"--dry-run"}), 2,
                               ("TV program " + last + " cannot change: " + Text(c.reason) +
                                " Give --skip-read-only to write the rest.")
                                   .toStdString());
        const Finished dry = RunCli(arguments + QStringList{"--dry-run"});
        EXPECT_EQ(dry.exitCode, 3) << dry.err.toStdString();
        EXPECT_TRUE(dry.out.endsWith(listed)) << dry.out.toStdString();

        const Finished json = RunCli(arguments + QStringList{"--dry-run", "--json"});
        EXPECT_EQ(json.exitCode, 3) << json.err.toStdString();
        const QJsonArray skipped = QJsonDocument::fromJson(json.out).object()[QStringLiteral("skipped")].toArray();
        ASSERT_EQ(skipped.size(), 1);
        EXPECT_EQ(skipped[0].toObject()[QStringLiteral("record")].toString(), QStringLiteral("TV program ") + last);
        EXPECT_EQ(skipped[0].toObject()[QStringLiteral("reason")].toString(), Text(c.reason));

        const Finished real = RunCli(arguments + QStringList{"--out", out});
        EXPECT_EQ(real.exitCode, 0) << real.err.toStdString();
        EXPECT_TRUE(real.out.endsWith(listed)) << real.out.toStdString();
        EXPECT_NE(ReadFile(out), AsByteArray(c.built.bytes));
        QFile::remove(out);
    }
    EXPECT_EQ(ReadFile(image), AsByteArray(c.built.bytes));

    // import names the record with the line of the spreadsheet; nothing else
    // changes, so the dry run finds nothing to write.
    const Finished imported = RunCli({"import", "--csv", "tv", image, csv, "--dry-run", "--skip-read-only"});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains("Skipped, read-only (left as they are): 1\n  TV program " + last.toUtf8() +
                                      " (" + csv.toUtf8()))
        << imported.out.toStdString();
    EXPECT_TRUE(imported.out.endsWith(QByteArray(c.reason.data(), static_cast<qsizetype>(c.reason.size())) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Guard, OverlapCliTest, ::testing::ValuesIn(testing::OverlapImages()),
                         [](const auto& info) { return CaseName(info.param.description); });

// A radio table whose entryCount runs into the TV header: radio program 15's
// flag byte is the first byte of the TV table's entryCount.
TEST_F(CliTest, AFlagByteOverTheTvHeaderIsNeverWritten)
{
    const testing::BuiltImage built = testing::RadioTableRunningIntoTvHeader();
    const QString image = Write(QStringLiteral("image.bin"), built.bytes);
    const QString out = Path(QStringLiteral("new.bin"));
    for (const QStringList& arguments : std::vector<QStringList>{
             {"flags", image, "--out", out, "--radio", "15", "--remove", "Sport"},
             {"set", image, "--out", out, "--radio", "15", "favBits=16"},
         }) {
        SCOPED_TRACE(arguments.first().toStdString());
        testing::ExpectRefused(RunCli(arguments), 2, kEntryOverlapsDirectoryText);
        EXPECT_FALSE(QFile::exists(out));
    }
    EXPECT_EQ(ReadFile(image), AsByteArray(built.bytes));
    const Finished check = RunCli({"check", image});
    EXPECT_EQ(check.exitCode, 3);
    EXPECT_TRUE(check.out.contains(("radioProgs[15]: " + Text(kEntryOverlapsDirectoryText)).toUtf8()));
}

// --backup keeps the file --out names, once; later runs leave that backup be.
TEST_F(CliTest, BackupKeepsTheFirstOriginalOnce)
{
    const QString image = Write(QStringLiteral("image.bin"), testing::SampleImage().Build().bytes);
    const QString out = Path(QStringLiteral("out.bin"));
    const QString backup = out + QStringLiteral(".bak");
    const QByteArray original = "the first original";
    WriteText(QStringLiteral("out.bin"), original);

    Finished run = RunCli({"set", image, "--out", out, "--tv", "0", "serviceId=7"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(backup));

    WriteText(QStringLiteral("out.bin"), original);
    run = RunCli({"set", image, "--out", out, "--backup", "--tv", "0", "serviceId=8"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFile(backup), original);
    run = RunCli({"flags", image, "--out", out, "--backup", "--tv", "0", "--lock"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFile(backup), original);
    run = RunCli({"apply", image, image, "--out", out, "--backup"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFile(backup), original);
    EXPECT_NE(ReadFile(out), original);
}

} // namespace
} // namespace korvex
