#pragma once
// The charset an image's names are read and written in, by one rule for the
// window and korvex-cli: the charset the user gave, else the one chosen from
// that image's own names under the locale's charset (DefaultNameCharset).
// Each image has its own: an earlier list read beside the open one may come
// from a box of another region.

#include "codepage/CharsetDetection.h"
#include "db/ChannelDatabase.h"
#include "db/ChannelMatch.h"

#include <optional>
#include <string>

namespace korvex {

CharsetChoice NamesCharset(const std::optional<std::string>& given, const ChannelDatabase& db);

// How records of an earlier image, its names read in `earlier`, are matched
// with those of the current image, read in `current`: names compare as text,
// so that a channel keeps its name when the two boxes write it differently.
MatchOptions NamesMatching(const NameCharset& earlier, const NameCharset& current);

} // namespace korvex
