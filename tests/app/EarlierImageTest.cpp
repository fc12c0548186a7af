// An image read beside the open one: refused as Open refuses it, its names
// read in its own charset unless the user chose one, and matched with the
// open image's names as text across two charsets.

#include "app/EarlierImage.h"
#include "app/OpenImage.h"
#include "samples/ImageBuilder.h"
#include "tests/ui/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::Bytes;
using testing::WriteTestFile;

NameBytes Encoded(const char* charset, std::u16string_view text)
{
    return testing::Name(NameCharset(charset).Encode(text).bytes);
}

TEST(EarlierImage, IsReadOnlyWhenItLoadsAndLeftAsItWasOtherwise)
{
    QTemporaryDir dir;
    EarlierImage earlier;
    const QString zeros = WriteTestFile(dir, QStringLiteral("zeros.bin"), Bytes(64, 0));
    EXPECT_EQ(LoadEarlierImage(zeros, earlier), kBinFileNotRight);
    EXPECT_EQ(earlier.image, nullptr);
    EXPECT_EQ(earlier.db, nullptr);

    testing::ImageBuilder builder(1);
    SatRecord sat;
    sat.satId = 1;
    sat.satName = testing::Name("Astra");
    builder.AddSat(sat);
    ASSERT_EQ(LoadEarlierImage(WriteTestFile(dir, QStringLiteral("earlier.bin"), builder.Build().bytes), earlier),
              QString());
    ASSERT_NE(earlier.db, nullptr);
    EXPECT_EQ(earlier.db->numSats, 1u);
    EXPECT_EQ(earlier.fileName, QStringLiteral("earlier.bin"));
}

TEST(EarlierImage, ItsNamesAreReadInItsOwnCharsetUnlessTheUserChoseOne)
{
    EarlierImage earlier;
    earlier.ownNames = {NameCharset("GBK"), CharsetSource::Detected};
    const CharsetChoice openInUtf8{NameCharset("UTF-8"), CharsetSource::Detected};
    const CharsetChoice chosenBig5{NameCharset("BIG5"), CharsetSource::Given};
    EXPECT_EQ(earlier.Names(openInUtf8).Name(), "GBK");
    EXPECT_EQ(earlier.Names(chosenBig5).Name(), "BIG5");

    // In two charsets a name is recoded into the open image's before it is
    // compared; one it cannot write matches nothing. In one charset, names
    // compare as they are.
    const MatchOptions twoCharsets = earlier.Matching(openInUtf8);
    ASSERT_TRUE(twoCharsets.earlierNames);
    const auto translated = [&](const char16_t* name) {
        return twoCharsets.earlierNames(NameView(Encoded("GBK", name)));
    };
    EXPECT_EQ(translated(u"湖南卫视").bytes, std::string(NameView(Encoded("UTF-8", u"湖南卫视"))));
    EXPECT_FALSE(translated(u"中央电视台").refusal.empty());  // 15 bytes in UTF-8
    EXPECT_FALSE(earlier.Matching(chosenBig5).earlierNames);
}

} // namespace
} // namespace korvex
