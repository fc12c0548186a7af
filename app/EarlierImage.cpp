#include "app/EarlierImage.h"

#include "app/OpenImage.h"
#include "text/NamesCharset.h"

#include <QFileInfo>

#include <optional>

namespace korvex {

const NameCharset& EarlierImage::Names(const CharsetChoice& open) const
{
    return open.source == CharsetSource::Given ? open.charset : ownNames.charset;
}

MatchOptions EarlierImage::Matching(const CharsetChoice& open) const
{
    return NamesMatching(Names(open), open.charset);
}

QString LoadEarlierImage(const QString& path, EarlierImage& earlier)
{
    auto image = std::make_unique<FlashImage>();
    auto db = std::make_unique<ChannelDatabase>();
    // Only read: no write guard is made for it.
    if (QString why = LoadImageFile(path, *image, *db, LoadPurpose::ReadOnly); !why.isEmpty())
        return why;
    earlier.ownNames = NamesCharset(std::nullopt, *db);
    earlier.image = std::move(image);
    earlier.db = std::move(db);
    earlier.fileName = QFileInfo(path).fileName();
    return {};
}

} // namespace korvex
