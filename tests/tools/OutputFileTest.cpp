// Where korvex-cli writes: what stands at --out FILE and at FILE.bak decides
// whether anything is written, and the exit status says what was.

#include "tests/tools/CliFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvex {
namespace {

using testing::CaseName;
using testing::CliTest;
using testing::Finished;
using testing::ReadFile;
using testing::RunCli;

bool MakePipe(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// Every command that writes an image, each changing the sample; --out FILE
// and the case's options follow.
class WritersTest : public CliTest {
protected:
    std::vector<QStringList> Writers()
    {
        // The CSV with its two rows the other way round.
        const Finished dump = RunCli({"dump", "--csv", "tv", image_});
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        const QList<QByteArray> lines = dump.out.split('\n');
        EXPECT_EQ(lines.size(), 4);
        const QString csv = WriteText(QStringLiteral("tv.csv"), lines.value(0) + '\n' + lines.value(2) + '\n' +
                                                                    lines.value(1) + '\n');
        // The sample with its two TV programs the other way round.
        const QString earlier = Path(QStringLiteral("earlier.bin"));
        const Finished moved = RunCli({"move", image_, "--out", earlier, "--tv", "1", "--to", "0"});
        EXPECT_EQ(moved.exitCode, 0) << moved.err.toStdString();
        return {
            {"set", image_, "--tv", "0", "serviceId=7"},
            {"move", image_, "--tv", "1", "--to", "0"},
            {"flags", image_, "--tv", "0", "--lock"},
            {"import", "--csv", "tv", image_, csv},
            {"rename", image_, "--tv", "--find", "ZDF", "--replace", "ZDF 2"},
            {"clean", image_, "--scrambled"},
            {"apply", earlier, image_},
        };
    }

    QString image_ = Write(QStringLiteral("image.bin"), testing::SampleImage().Build().bytes);
    QString out_ = Path(QStringLiteral("out.bin"));
};

struct SpecialOutput {
    const char* description;
    bool atBackup;        // at FILE.bak with --backup, a file at FILE; else at FILE itself
    bool folder;          // a folder; else a named pipe
    const char* message;
};

const SpecialOutput kSpecialOutputs[] = {
    {"a named pipe", false, false, "out.bin: cannot write the file: it is a named pipe, not a regular file"},
    {"a folder", false, true, "out.bin: cannot write the file: it is a folder, not a regular file"},
    {"a named pipe as the backup", true, false,
     "the backup \"{out}.bak\" cannot be kept: it is a named pipe, not a regular file"},
    {"a folder as the backup", true, true, "the backup \"{out}.bak\" cannot be kept: it is a folder, not a regular file"},
};

class SpecialOutputTest : public WritersTest, public ::testing::WithParamInterface<SpecialOutput> {};

// Nothing is written, exit 2, and what stood there still stands there.
TEST_P(SpecialOutputTest, IsRefusedAndLeftAsItWas)
{
    const SpecialOutput& c = GetParam();
    const QByteArray original = "the file as it was";
    if (c.atBackup)
        WriteText(QStringLiteral("out.bin"), original);
    const QString special = c.atBackup ? out_ + QStringLiteral(".bak") : out_;
    ASSERT_TRUE(c.folder ? QDir().mkdir(special) : MakePipe(special));
    const QString message = QString::fromUtf8(c.message).replace(QStringLiteral("{out}"), out_);

    for (QStringList arguments : Writers()) {
        arguments << "--out" << out_;
        if (c.atBackup)
            arguments << "--backup";
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        testing::ExpectRefused(RunCli(arguments), 2, message.toStdString());
        const QFileInfo info(special);
        EXPECT_TRUE(c.folder ? info.isDir() : (info.exists() && !info.isFile() && !info.isDir()));
        if (c.atBackup) {
            EXPECT_EQ(ReadFile(out_), original);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Output, SpecialOutputTest, ::testing::ValuesIn(kSpecialOutputs),
                         [](const auto& info) { return CaseName(info.param.description); });

// A 512 KiB layout in a 1 MiB file: every writer keeps the bytes past the
// layout as they were, and a dry run has no change of size to tell.
TEST_F(WritersTest, KeepTheBytesPastTheLayoutAndTheFileSize)
{
    testing::Bytes bytes = testing::SampleImage(1).Build().bytes;
    ASSERT_EQ(bytes.size(), 0x80000u);
    for (std::uint32_t i = 0x80000; i < kImageCapacity; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    image_ = Write(QStringLiteral("long.bin"), bytes);
    const QByteArray tail = testing::AsByteArray(bytes).mid(0x80000);

    for (QStringList arguments : Writers()) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QStringList dryRun = arguments;
        if (arguments.first() != u"set" && arguments.first() != u"move" && arguments.first() != u"flags") {
            const Finished dry = RunCli(dryRun << "--dry-run");
            EXPECT_EQ(dry.exitCode, 3) << dry.err.toStdString();
            EXPECT_FALSE(dry.out.contains("fileSize")) << dry.out.toStdString();
        }
        const Finished run = RunCli(arguments << "--out" << out_);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QByteArray written = ReadFile(out_);
        EXPECT_EQ(written.size(), bytes.size());
        EXPECT_EQ(written.mid(0x80000), tail);
        EXPECT_NE(written.first(0x80000), testing::AsByteArray(bytes).first(0x80000));
        QFile::remove(out_);
    }
}

struct UnprintedReport {
    const char* description;
    QStringList arguments;  // {image} and {out} stand for files
    int exitCode;
    const char* message;  // on standard error
    bool written;         // whether {out} is written
};

const UnprintedReport kUnprintedReports[] = {
    {"a command that wrote", {"rename", "{image}", "--out", "{out}", "--tv", "--find", "ZDF", "--replace", "ZDF 2"}, 4,
     "korvex-cli: standard output: cannot write the report; {out} was written", true},
    {"an arranging command that wrote", {"delete", "{image}", "--out", "{out}", "--tv", "1"}, 4,
     "cannot write the report; {out} was written", true},
    {"a command with nothing to report", {"set", "{image}", "--out", "{out}", "--tv", "0", "serviceId=7"}, 0, "", true},
    {"a dry run", {"rename", "{image}", "--dry-run", "--tv", "--find", "ZDF", "--replace", "ZDF 2"}, 2,
     "korvex-cli: standard output: cannot write", false},
    {"a dump", {"dump", "{image}"}, 2, "korvex-cli: standard output: cannot write", false},
};

class UnprintedReportTest : public CliTest, public ::testing::WithParamInterface<UnprintedReport> {};

// Standard output full: 2 still means that nothing was written, and a run
// that wrote the image says so, with a status of its own.
TEST_P(UnprintedReportTest, TellsWhetherTheImageWasWritten)
{
    const UnprintedReport& c = GetParam();
    const QString image = Write(QStringLiteral("image.bin"), testing::SampleImage().Build().bytes);
    const QString out = Path(QStringLiteral("out.bin"));
    QStringList arguments = c.arguments;
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("{image}"), image).replace(QStringLiteral("{out}"), out);

    const Finished run = testing::RunCliPrintingInto(QStringLiteral("/dev/full"), arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    const QString message = QString::fromUtf8(c.message).replace(QStringLiteral("{out}"), out);
    EXPECT_EQ(run.err.count('\n'), message.isEmpty() ? 0 : 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(message.toUtf8())) << run.err.toStdString();
    EXPECT_EQ(QFileInfo(out).isFile(), c.written);
}

INSTANTIATE_TEST_SUITE_P(Output, UnprintedReportTest, ::testing::ValuesIn(kUnprintedReports),
                         [](const auto& info) { return CaseName(info.param.description); });

} // namespace
} // namespace korvex
