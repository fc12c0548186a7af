#pragma once
// An earlier image's names as the open image's charset writes them: what
// matching two lists by name and carrying names over from one to the other
// need when a box of one region is followed by a scan read in another
// charset (GBK then UTF-8, or the other way).

#include "codepage/NameCharset.h"
#include "db/ChannelMatch.h"

namespace korvex {

// Reads a name in `from` and writes it in `to`, whole, as the editors store
// a typed name (EncodeNameField); the refusal is theirs too. Between two
// names of one charset the bytes are taken as they are, also those the
// charset does not define.
NameTranslation NameTranslationBetween(const NameCharset& from, const NameCharset& to);

} // namespace korvex
