// korvex-cli export: the CSV is dump's, the HTML page is well-formed, loads
// nothing from elsewhere and shows every name as written, the PDF's names
// are text a PDF reader finds, and a run it refuses writes nothing.

#include "tests/tools/CliFixtures.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::Bytes;
using testing::CliTest;
using testing::Finished;
using testing::ImageBuilder;
using testing::Name;
using testing::ReadFile;
using testing::RunCli;

// Favourite bits: in no group, in Movies (bit 1 clear), in News (bit 4 clear).
constexpr std::uint8_t kNoGroup = 0x7E;
constexpr std::uint8_t kMovies = 0x7C;
constexpr std::uint8_t kMoviesAndNews = 0x6C;

// Names in GBK: markup characters, Chinese, plain ones; a radio program.
Bytes ExportImage()
{
    ImageBuilder builder(1);
    builder.AddSat({.satId = 1, .longitude = 192, .lnbType = 2, .satName = Name("Astra")});
    builder.AddTp({.tpId = 10, .satId = 1, .frequency = 11778, .symbolRate = 27500});
    builder.AddTv({.satId = 1, .tpId = 10, .serviceId = 100, .videoPid = 100, .progName = Name("Das Erste"),
                   .unlocked = 1, .favBits = kMovies});
    builder.AddTv({.satId = 1, .tpId = 10, .serviceId = 101, .videoPid = 101, .progName = Name("<i>&\"x\"</i>"),
                   .unlocked = 0, .favBits = kMoviesAndNews});
    builder.AddTv({.satId = 1, .tpId = 10, .serviceId = 102, .videoPid = 102,
                   .progName = Name("\xD6\xD0\xD1\xEB\xB5\xE7\xCA\xD3\xCC\xA8"),  // 中央电视台
                   .unlocked = 1, .favBits = kNoGroup});
    builder.AddTv({.satId = 1, .tpId = 10, .serviceId = 103, .videoPid = 103, .progName = Name("ZDF"),
                   .unlocked = 1, .favBits = kMoviesAndNews});
    builder.AddRadio({.satId = 1, .tpId = 10, .serviceId = 400, .audioPid = 401, .progName = Name("Radio 1"),
                      .unlocked = 1, .favBits = kNoGroup});
    return builder.Build().bytes;
}

class ExportTest : public CliTest {
protected:
    Finished Export(const QString& out, QStringList options)
    {
        return RunCli(QStringList{"export", image_, "--out", out, "--charset", "GBK"} + options);
    }

    // The lines of dump --csv TABLE: the header first, then row 1, 2...
    QList<QByteArray> DumpLines(const char* table)
    {
        const Finished dump = RunCli({"dump", "--csv", table, "--charset", "GBK", image_});
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        QList<QByteArray> lines = dump.out.split('\n');
        lines.removeLast();  // after the last line end
        return lines;
    }

    QString image_ = Write(QStringLiteral("box.bin"), ExportImage());
};

TEST_F(ExportTest, TheCsvHoldsDumpsRowsOfTheTableOrOfTheGroup)
{
    struct Case {
        QStringList options;
        const char* table;        // dumped with dump --csv
        std::vector<int> rows;    // dump's lines the export holds, after its header
    };
    const Case cases[] = {
        {{}, "tv", {1, 2, 3, 4}},
        {{"--tv"}, "tv", {1, 2, 3, 4}},
        {{"--radio"}, "radio", {1}},
        {{"--favourites", "news"}, "tv", {2, 4}},
        {{"--favourites", "Movies"}, "tv", {1, 2, 4}},
        {{"--radio", "--favourites", "Movies"}, "radio", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString out = Path(QStringLiteral("list.csv"));
        const Finished run = Export(out, c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        const QList<QByteArray> dump = DumpLines(c.table);
        QByteArray expected = dump[0] + '\n';
        for (int row : c.rows)
            expected += dump[row] + '\n';
        EXPECT_EQ(ReadFile(out), expected);
    }
}

// What an XML reader finds in the page: the texts of the table's cells row
// by row, the heading, and anything that would load from elsewhere.
struct ReadPage {
    QString error;
    QString heading;
    QString about;
    std::vector<QStringList> rows;
    QStringList loads;  // elements and attributes that fetch something

    explicit ReadPage(const QByteArray& html)
    {
        QXmlStreamReader xml(html);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString name = xml.name().toString().toLower();
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                if (attribute.name() == u"src" || attribute.name() == u"href")
                    loads << name + QLatin1Char(' ') + attribute.name().toString();
            if (name == u"link" || name == u"script" || name == u"img" || name == u"iframe" || name == u"object")
                loads << name;
            if (name == u"style") {
                const QString style = xml.readElementText();
                if (style.contains(QStringLiteral("url(")) || style.contains(QStringLiteral("@import")))
                    loads << QStringLiteral("style ") + style;
            } else if (name == u"h1") {
                heading = xml.readElementText();
            } else if (name == u"p") {
                about = xml.readElementText();
            } else if (name == u"tr") {
                rows.emplace_back();
            } else if (name == u"td" || name == u"th") {
                rows.back() << xml.readElementText();
            }
        }
        if (xml.hasError())
            error = xml.errorString() + QStringLiteral(" at line ") + QString::number(xml.lineNumber());
    }
};

TEST_F(ExportTest, TheHtmlPageShowsEveryNameAsWrittenAndLoadsNothing)
{
    const QString out = Path(QStringLiteral("list.HTML"));
    const Finished run = Export(out, {});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const ReadPage page(ReadFile(out));
    ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    EXPECT_EQ(page.loads, QStringList());
    EXPECT_EQ(page.heading, QStringLiteral("box.bin"));
    EXPECT_EQ(page.about, QStringLiteral("TV list, ") + QDate::currentDate().toString(Qt::ISODate));
    const std::vector<QStringList> expected = {
        {"No.", "Name", "Satellite", "Transponder", "Service ID", "Favourites", "Lock"},
        {"1", "Das Erste", "19.2E", "11 778 H 27 500", "100", "Movies/", ""},
        {"2", "<i>&\"x\"</i>", "19.2E", "11 778 H 27 500", "101", "Movies/News/", "Locked"},
        {"3", QString::fromUtf8("中央电视台"), "19.2E", "11 778 H 27 500", "102", "", ""},
        {"4", "ZDF", "19.2E", "11 778 H 27 500", "103", "Movies/News/", ""},
    };
    EXPECT_EQ(page.rows, expected);
}

TEST_F(ExportTest, AGroupsPageKeepsTheWholeListsNumbersAndSaysWhichGroup)
{
    const QString out = Path(QStringLiteral("news.htm"));
    const Finished run = Export(out, {"--favourites", "NEWS"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const ReadPage page(ReadFile(out));
    ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    EXPECT_TRUE(page.about.startsWith(QStringLiteral("TV list, favourite group News, "))) << page.about.toStdString();
    ASSERT_EQ(page.rows.size(), 3u);
    EXPECT_EQ(page.rows[1].mid(0, 2), QStringList({"2", "<i>&\"x\"</i>"}));
    EXPECT_EQ(page.rows[2].mid(0, 2), QStringList({"4", "ZDF"}));
}

TEST_F(ExportTest, ThePdfsNamesAreTextInListOrder)
{
    const QString out = Path(QStringLiteral("list.pdf"));
    const Finished run = Export(out, {"--favourites", "Movies"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), out, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished()) << "pdftotext (poppler-utils) could not be run";
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("TV list, favourite group Movies"))) << text.toStdString();
    const qsizetype first = text.indexOf(QStringLiteral("Das Erste"));
    const qsizetype second = text.indexOf(QStringLiteral("<i>&\"x\"</i>"));
    const qsizetype fourth = text.indexOf(QStringLiteral("ZDF"));
    EXPECT_TRUE(first >= 0 && first < second && second < fourth) << text.toStdString();
}

TEST_F(ExportTest, ARefusedExportWritesNothing)
{
    const QString notAnImage = Write(QStringLiteral("other.bin"), testing::NotAChannelImage(ExportImage()));
    struct Case {
        const char* description;
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown extension", {"export", image_, "--out", Path("list.txt")}, 2, "unknown format"},
        {"no extension", {"export", image_, "--out", Path("list")}, 2, "unknown format"},
        {"an unknown group", {"export", image_, "--out", Path("list.html"), "--favourites", "Weather"}, 2,
         "the groups are Movies, Music, Cartoons, News, Sport and Adult"},
        {"both tables", {"export", image_, "--out", Path("list.csv"), "--tv", "--radio"}, 2,
         "give only one of --tv and --radio"},
        {"no --out", {"export", image_}, 2, "--out FILE is required"},
        {"no image", {"export", "--out", Path("list.csv")}, 2, "no IMAGE given"},
        {"an unknown charset", {"export", image_, "--out", Path("list.csv"), "--charset", "NO-SUCH"}, 2, "NO-SUCH"},
        {"a file that is no channel image", {"export", notAnImage, "--out", Path("list.csv")}, 1,
         "The bin file is not right!"},
    };
    const QDir dir(dir_.path());
    const QStringList before = dir.entryList(QDir::Files | QDir::Hidden);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        testing::ExpectRefused(RunCli(c.arguments), c.exitCode, c.message);
        EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), before);
    }
}

} // namespace
} // namespace korvex
