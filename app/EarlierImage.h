#pragma once
// An image file read beside the open one, never written: the earlier list
// that Compare with… and Apply an earlier list… work from. Each image's names
// are read in that image's own charset (an earlier list may come from a box
// of another region); a charset the user chose in the Names menu counts for
// both.

#include "codepage/CharsetDetection.h"
#include "db/ChannelDatabase.h"
#include "db/ChannelMatch.h"
#include "db/FlashImage.h"

#include <QString>

#include <memory>

namespace korvex {

struct EarlierImage {
    std::unique_ptr<FlashImage> image;
    std::unique_ptr<ChannelDatabase> db;
    CharsetChoice ownNames{NameCharset(LocaleCharset()), CharsetSource::Locale};  // the charset its own names show
    QString fileName;        // without its folder, as the user is told of it

    // The charset its names are read in beside an open image whose names
    // are read as `open` says: the user's choice, else its own.
    const NameCharset& Names(const CharsetChoice& open) const;
    // How its records are matched with those of the open image: names
    // compare as text across the two charsets.
    MatchOptions Matching(const CharsetChoice& open) const;
};

// Reads the image file at path, checks it as Open does and finds the charset
// its names show. Empty when it loads, otherwise why not, for the user;
// `earlier` is then left as it was.
QString LoadEarlierImage(const QString& path, EarlierImage& earlier);

} // namespace korvex
