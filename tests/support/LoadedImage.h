#pragma once
// A built image taken into a FlashImage and loaded, for tests that look at
// the decoded database and then at the image bytes.

#include "db/ChannelDatabase.h"
#include "db/FlashImage.h"
#include "db/LoadDatabase.h"
#include "samples/ImageBuilder.h"

#include <algorithm>
#include <memory>

namespace korvex::testing {

struct LoadedImage {
    std::unique_ptr<FlashImage> image;
    std::unique_ptr<ChannelDatabase> db = std::make_unique<ChannelDatabase>();
    bool loaded = false;

    explicit LoadedImage(std::span<const std::uint8_t> bytes) : image(MakeFlashImage(bytes))
    {
        loaded = LoadDatabase(*image, *db);
    }
    explicit LoadedImage(const BuiltImage& built) : LoadedImage(built.bytes) {}
    explicit LoadedImage(const ImageBuilder& builder) : LoadedImage(builder.Build()) {}

    bool Reload() { return loaded = LoadDatabase(*image, *db); }

    // Whether db holds what decoding the image as it now stands gives: what
    // a writer that says it left the database decoded must make true.
    bool DecodedAsItStands() const
    {
        const auto fresh = std::make_unique<ChannelDatabase>();
        return LoadDatabase(*image, *fresh) && std::ranges::equal(db->Sats(), fresh->Sats()) &&
               std::ranges::equal(db->Tps(), fresh->Tps()) && std::ranges::equal(db->AllProgs(), fresh->AllProgs()) &&
               std::ranges::equal(db->TvProgs(), fresh->TvProgs()) &&
               std::ranges::equal(db->RadioProgs(), fresh->RadioProgs()) && db->loadAccount == fresh->loadAccount;
    }
};

} // namespace korvex::testing
