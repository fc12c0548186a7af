// The one door for changes of the open image: what it keeps, what it puts
// back, and what it tells its listeners, once per change.

#include "app/ImageChanges.h"
#include "app/OpenImage.h"
#include "db/Encoders.h"
#include "db/LoadDatabase.h"
#include "samples/ImageBuilder.h"
#include "tests/ui/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvex {
namespace {

using testing::Bytes;

struct Told {
    ImageChangeKind kind;
    std::string label;
    std::vector<ImageHistory::Range> ranges;
    bool loads;
};

class Recorder final : public ImageChangeListener {
public:
    void ImageChanging() override { ++changing; }
    void ImageChanged(const ImageChange& change) override
    {
        told.push_back({change.kind, change.label, {change.ranges.begin(), change.ranges.end()}, change.loads});
    }

    int changing = 0;
    std::vector<Told> told;
};

class ImageChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::ImageBuilder builder(1);
        SatRecord sat;
        sat.satId = 1;
        sat.satName = testing::Name("Astra");
        builder.AddSat(sat);
        opened_ = builder.Build().bytes;
        ASSERT_EQ(document_.Open(testing::WriteTestFile(dir_, QStringLiteral("image.bin"), opened_)), QString());
        door_.AddListener(recorder_);
    }

    Bytes Image() const
    {
        const FlashImage& image = state_->image();
        return Bytes(image.bytes.begin(), image.bytes.begin() + image.flashSize);
    }

    // Renames the satellite as an editor's OK does: true, it was made.
    bool Rename(const char* name)
    {
        SatRecord sat = state_->database().sats[0];
        sat.satName = testing::Name(name);
        return EncodeSat(state_->image(), sat);
    }

    std::unique_ptr<ProgramState> state_ = std::make_unique<ProgramState>();
    OpenImage document_{*state_};
    ImageChanges door_{*state_, document_};
    Recorder recorder_;
    QTemporaryDir dir_;
    Bytes opened_;
};

TEST_F(ImageChangesTest, AChangeIsKeptDecodedAndToldOnceWithItsBytes)
{
    ASSERT_TRUE(door_.Apply(ImageChangeKind::Edit, "edit of satellite 0_Astra", [&] { return Rename("Hotbird"); }));
    const Bytes renamed = Image();
    EXPECT_EQ(state_->database().sats[0].satName, testing::Name("Hotbird"));
    ASSERT_EQ(recorder_.told.size(), 1u);
    EXPECT_EQ(recorder_.changing, 1);
    const Told edit = recorder_.told[0];
    EXPECT_EQ(edit.kind, ImageChangeKind::Edit);
    EXPECT_EQ(edit.label, "edit of satellite 0_Astra");
    EXPECT_TRUE(edit.loads);
    // The ranges are exactly the bytes that differ: the old ones before, the
    // new ones after.
    ASSERT_FALSE(edit.ranges.empty());
    Bytes rebuilt = opened_;
    for (const ImageHistory::Range& range : edit.ranges) {
        ASSERT_EQ(range.before.size(), range.after.size());
        EXPECT_TRUE(std::equal(range.before.begin(), range.before.end(), opened_.begin() + range.offset));
        std::copy(range.after.begin(), range.after.end(), rebuilt.begin() + range.offset);
    }
    EXPECT_EQ(rebuilt, renamed);

    // Undo and Redo: one note each, naming the step and its ranges.
    EXPECT_EQ(door_.Undo(), "edit of satellite 0_Astra");
    EXPECT_EQ(Image(), opened_);
    EXPECT_EQ(state_->database().sats[0].satName, testing::Name("Astra"));
    EXPECT_EQ(door_.Redo(), "edit of satellite 0_Astra");
    EXPECT_EQ(Image(), renamed);
    ASSERT_EQ(recorder_.told.size(), 3u);
    EXPECT_EQ(recorder_.told[1].kind, ImageChangeKind::Undo);
    EXPECT_EQ(recorder_.told[2].kind, ImageChangeKind::Redo);
    for (const Told& told : recorder_.told) {
        EXPECT_EQ(told.label, edit.label);
        EXPECT_EQ(told.ranges.size(), edit.ranges.size());
    }
    EXPECT_TRUE(document_.HasUnsavedEdits());
}

TEST_F(ImageChangesTest, WhatIsRefusedOrMissingIsPutBackAndNotTold)
{
    // A change that wrote and then refused leaves no trace.
    EXPECT_FALSE(door_.Apply(ImageChangeKind::ListCommand, "Clean up", [&] {
        Rename("Half");
        return false;
    }));
    EXPECT_EQ(Image(), opened_);
    EXPECT_EQ(state_->database().sats[0].satName, testing::Name("Astra"));
    // Nothing to take back or to make again.
    EXPECT_EQ(door_.Undo(), std::nullopt);
    EXPECT_EQ(door_.Redo(), std::nullopt);
    EXPECT_TRUE(recorder_.told.empty());

    // Made, but byte for byte as it was: told, with no ranges and no step.
    ASSERT_TRUE(door_.Apply(ImageChangeKind::Edit, "edit of satellite 0_Astra", [&] { return Rename("Astra"); }));
    ASSERT_EQ(recorder_.told.size(), 1u);
    EXPECT_TRUE(recorder_.told[0].ranges.empty());
    EXPECT_FALSE(state_->history().CanUndo());

    // A change that breaks the image's own checks is told as no longer
    // loading; nothing more is changed until it is undone.
    ASSERT_TRUE(door_.Apply(ImageChangeKind::Arrange, "Delete", [&] {
        std::fill(state_->image().bytes.begin(), state_->image().bytes.begin() + 64, std::uint8_t{0});
        return true;
    }));
    EXPECT_FALSE(recorder_.told.back().loads);
    EXPECT_FALSE(door_.Apply(ImageChangeKind::Edit, "edit", [] { return true; }));
    ASSERT_TRUE(door_.Undo());
    EXPECT_TRUE(recorder_.told.back().loads);
    EXPECT_TRUE(document_.IsLoaded());
    EXPECT_EQ(recorder_.told.size(), 3u);

    // Once removed, a listener hears nothing.
    door_.RemoveListener(recorder_);
    ASSERT_TRUE(door_.Apply(ImageChangeKind::Edit, "edit of satellite 0_Astra", [&] { return Rename("Orbit"); }));
    EXPECT_EQ(recorder_.told.size(), 3u);
}

TEST_F(ImageChangesTest, AReadOnlyImageTakesNoChangeAndSaysWhyUntilItIsSavedAsThisKorvexsOwn)
{
    EXPECT_EQ(door_.Refusal(), QString());
    const QString path = testing::WriteTestFile(dir_, QStringLiteral("box.bin"), opened_);
    ASSERT_EQ(document_.Open(path, OpenImage::Access::ReadOnly), QString());
    EXPECT_TRUE(document_.IsReadOnly());
    EXPECT_EQ(door_.Refusal(), QStringLiteral("box.bin is open in another Korvex, so it is read-only here."));

    bool ran = false;
    EXPECT_FALSE(door_.Apply(ImageChangeKind::Edit, "edit", [&] {
        ran = true;
        return Rename("Hotbird");
    }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(Image(), opened_);
    EXPECT_TRUE(recorder_.told.empty());
    EXPECT_EQ(recorder_.changing, 0);

    // Saved under a name of its own, it is this Korvex's image to change.
    ASSERT_EQ(document_.Save(dir_.filePath(QStringLiteral("copy.bin"))), QString());
    EXPECT_FALSE(document_.IsReadOnly());
    EXPECT_EQ(door_.Refusal(), QString());
    EXPECT_TRUE(door_.Apply(ImageChangeKind::Edit, "edit", [&] { return Rename("Hotbird"); }));
    EXPECT_EQ(door_.Undo(), "edit");

    // Opened again for this Korvex, it takes changes again.
    ASSERT_EQ(document_.Open(path, OpenImage::Access::ReadOnly), QString());
    ASSERT_EQ(document_.Open(path), QString());
    EXPECT_FALSE(document_.IsReadOnly());
    EXPECT_TRUE(door_.Apply(ImageChangeKind::Edit, "edit", [&] { return Rename("Hotbird"); }));
}

TEST_F(ImageChangesTest, AWriterThatDecodedWhatItWroteIsNotDecodedAgain)
{
    // The writer decodes what it wrote, as the list commands do to check it,
    // then marks the database where no decode would: the mark stays only
    // when the door trusts the writer's decode. (A marked record is written
    // with its mark by the next rename: the marking case comes last.)
    const std::uint16_t mark = 0xBEEF;
    const struct {
        bool saysDecoded;
        bool markStays;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saysDecoded ? "says it decoded" : "says nothing");
        ASSERT_TRUE(door_.Apply(ImageChangeKind::ListCommand, "Clean up", [&] {
            const bool renamed = Rename(c.saysDecoded ? "Hotbird" : "Orbit");
            LoadDatabase(state_->image(), state_->database());
            state_->database().sats[0].satId = mark;
            return ImageWrite{renamed, c.saysDecoded};
        }));
        EXPECT_EQ(state_->database().sats[0].satId == mark, c.markStays);
        EXPECT_TRUE(document_.IsLoaded());
        EXPECT_TRUE(recorder_.told.back().loads);
    }
    EXPECT_EQ(recorder_.told.size(), 2u);
}

} // namespace
} // namespace korvex
