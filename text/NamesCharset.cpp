#include "text/NamesCharset.h"

#include "db/Queries.h"
#include "text/NameTranslation.h"

namespace korvex {

CharsetChoice NamesCharset(const std::optional<std::string>& given, const ChannelDatabase& db)
{
    if (given)
        return {NameCharset(*given), CharsetSource::Given};
    return DefaultNameCharset(RecordNames(db), LocaleCharset());
}

MatchOptions NamesMatching(const NameCharset& earlier, const NameCharset& current)
{
    MatchOptions options;
    options.names = SingleByteCharactersOf(current);
    if (!(earlier == current))
        options.earlierNames = NameTranslationBetween(earlier, current);
    return options;
}

} // namespace korvex
