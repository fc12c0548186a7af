// The list as a table for people: which programs it holds and in what order,
// the words each cell is written in, and the HTML page made of it.

#include "text/ListTable.h"
#include "text/ListTableHtml.h"
#include "text/ShownText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace korvex {
namespace {

// favBits of a program in no group: every group's bit set.
constexpr std::uint8_t kInNoGroup = 0x7E;

NameBytes Name(std::string_view bytes)
{
    NameBytes name{};
    std::copy(bytes.begin(), bytes.end(), name.begin());
    return name;
}

ProgRecord Program(std::uint16_t serviceId, std::string_view name, std::uint8_t favBits, bool locked,
                   std::uint16_t tpId = 10, std::uint16_t satId = 1)
{
    ProgRecord prog;
    prog.serviceId = serviceId;
    prog.progName = Name(name);
    prog.favBits = favBits;
    prog.unlocked = locked ? 0 : 1;
    prog.tpId = tpId;
    prog.satId = satId;
    return prog;
}

// Two satellites, one at 19.2E and one at 0.8W sharing its id with a later
// one; a transponder on each; four TV programs, the last on a transponder no
// record holds; one radio program.
std::unique_ptr<ChannelDatabase> Database()
{
    auto db = std::make_unique<ChannelDatabase>();
    db->sats[0].satId = 1;
    db->sats[0].longitude = 192;
    db->sats[1].satId = 2;
    db->sats[1].longitude = 3592;
    db->sats[2].satId = 2;
    db->sats[2].longitude = 130;
    db->numSats = 3;
    db->tps[0] = {.tpId = 10, .satId = 1, .frequency = 11778, .polarisation = 0, .symbolRate = 27500};
    db->tps[1] = {.tpId = 11, .satId = 2, .frequency = 3808, .polarisation = 1, .symbolRate = 1000};
    db->numTps = 2;
    const std::uint8_t movies = kInNoGroup & ~FavouriteGroupBit(0);
    const std::uint8_t moviesAndNews = movies & ~FavouriteGroupBit(3);
    db->tvProgs[0] = Program(100, "Das Erste", kInNoGroup, false);
    db->tvProgs[1] = Program(101, "A<b>&\"c\"", moviesAndNews, true, 11, 2);
    db->tvProgs[2] = Program(102, "ZDF", movies, false);
    db->tvProgs[3] = Program(103, "\xd6\xd0\xce\xc4", kInNoGroup, false, 99, 7);
    db->numTv = 4;
    db->radioProgs[0] = Program(200, "Radio", movies, false);
    db->numRadio = 1;
    return db;
}

const NameCharset kGbk("GBK");

TEST(ListTable, ProgramsComeInListOrderAndAGroupKeepsTheWholeListsNumbers)
{
    const auto db = Database();
    struct Case {
        ProgTable table;
        std::optional<std::size_t> group;
        std::vector<std::uint32_t> numbers;
        std::vector<std::uint16_t> serviceIds;
    };
    const Case cases[] = {
        {ProgTable::Tv, std::nullopt, {1, 2, 3, 4}, {100, 101, 102, 103}},
        {ProgTable::Tv, 0, {2, 3}, {101, 102}},  // Movies
        {ProgTable::Tv, 3, {2}, {101}},          // News
        {ProgTable::Tv, 5, {}, {}},              // Adult: nobody
        {ProgTable::Radio, std::nullopt, {1}, {200}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> numbers;
        std::vector<std::uint16_t> serviceIds;
        for (const ListedProgram& listed : ListedPrograms(*db, c.table, c.group)) {
            numbers.push_back(listed.number);
            serviceIds.push_back(listed.record->serviceId);
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(serviceIds, c.serviceIds);
    }
}

TEST(ListTable, EachRowSaysWhereTheProgramIsReceivedInTheWordsPeopleTuneBy)
{
    const auto db = Database();
    const ListTable table = ProgramListTable(*db, ListedPrograms(*db, ProgTable::Tv), kGbk);
    ASSERT_EQ(table.columns.size(), kListColumnCount);
    EXPECT_EQ(table.columns.join(u'|').toStdString(), "No.|Name|Satellite|Transponder|Service ID|Favourites|Lock");
    const std::vector<QStringList> expected = {
        {"1", "Das Erste", "19.2E", "11 778 H 27 500", "100", "", ""},
        // The first satellite with id 2 is the one shown.
        {"2", "A<b>&\"c\"", "0.8W", "3 808 V 1 000", "101", "Movies/News/", "Locked"},
        {"3", "ZDF", "19.2E", "11 778 H 27 500", "102", "Movies/", ""},
        // No record holds its satellite or transponder.
        {"4", QString::fromUtf8("中文"), "-", "-", "103", "", ""},
    };
    EXPECT_EQ(table.rows, expected);
}

TEST(ListTable, ATransponderIsWrittenWithItsThousandsSetApart)
{
    struct Case {
        TpRecord tp;
        const char* text;
    };
    const Case cases[] = {
        {{.frequency = 11778, .polarisation = 0, .symbolRate = 27500}, "11 778 H 27 500"},
        {{.frequency = 999, .polarisation = 1, .symbolRate = 100}, "999 V 100"},
        {{.frequency = 1000, .polarisation = 0, .symbolRate = 0}, "1 000 H 0"},
        // A polarisation code without a letter is written as its number.
        {{.frequency = 12000, .polarisation = 3, .symbolRate = 65535}, "12 000 3 65 535"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TuningText(c.tp).toStdString(), c.text);
}

TEST(ListTable, TheListIsNamedWithItsGroup)
{
    EXPECT_EQ(ListName(ProgTable::Tv).toStdString(), "TV list");
    EXPECT_EQ(ListName(ProgTable::Radio).toStdString(), "Radio list");
    EXPECT_EQ(ListName(ProgTable::Tv, 4).toStdString(), "TV list, favourite group Sport");
}

TEST(ListTableHtml, TextFromTheImageIsEscapedAndKeptWhole)
{
    const auto db = Database();
    const ListTable table = ProgramListTable(*db, ListedPrograms(*db, ProgTable::Tv), kGbk);
    const QString html = QString::fromUtf8(
        ListTableHtml(table, {QStringLiteral("<box>&.bin"), ListName(ProgTable::Tv), QDate(2026, 12, 13)}));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>A&lt;b&gt;&amp;&quot;c&quot;</td>"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("A<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>中文</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>&lt;box&gt;&amp;.bin</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("TV list, 2026-12-13")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\"/>")));
    // Every program, once each, in list order.
    EXPECT_EQ(html.count(QStringLiteral("<tr>")), 1 + 4);
    EXPECT_LT(html.indexOf(QStringLiteral("Das Erste")), html.indexOf(QStringLiteral("ZDF")));
}

} // namespace
} // namespace korvex
