#include "tests/support/SharedRecordImages.h"

namespace korvex::testing {

SharedRecordImages MakeSharedRecordImages()
{
    ImageBuilder earlier(1), scan(1);
    earlier.AddSat({.satId = 1, .longitude = 130}).AddTp({.tpId = 10, .satId = 1, .frequency = 10992});
    scan.AddSat({.satId = 5, .longitude = 130}).AddTp({.tpId = 50, .satId = 5, .frequency = 10992});
    for (int k = 0; k < 2; ++k)
        earlier.AddTv({.satId = 1, .tpId = 10, .serviceId = 7, .videoPid = 1, .progName = Name("Rai 3")});
    const ProgRecord scanned{.satId = 5, .tpId = 50, .serviceId = 7, .videoPid = 1, .progName = Name("RAI")};
    scan.AddTv(scanned).AddTv(scanned);
    SharedRecordImages images{earlier.Build(), scan.Build()};
    PutEntry(images.scan.bytes, images.scan.EntryOffset(BlockId::TvPrograms, 1), 0xFF,
             images.scan.RecordOffset(BlockId::TvPrograms, 0));
    return images;
}

} // namespace korvex::testing
