#include "text/NamesCharset.h"

#include "db/Queries.h"

#include <algorithm>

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
    if (earlier == current)
        return options;
    options.earlierNames = [earlier, current](const NameBytes& name) {
        const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
        const std::size_t length = static_cast<std::size_t>(end - name.begin());
        const std::u16string text =
            earlier.Decode(std::string_view(reinterpret_cast<const char*>(name.data()), length));
        NameBytes recoded{};
        // A name the earlier charset cannot read, or the current one cannot
        // write whole in a name's bytes, is no name of the current image.
        if (text.find(u'\uFFFD') != std::u16string::npos)
            return recoded;
        const EncodedName encoded = current.Encode(text);
        if (!encoded.unstorable.empty() || encoded.bytes.size() > recoded.size())
            return recoded;
        std::copy(encoded.bytes.begin(), encoded.bytes.end(), recoded.begin());
        return recoded;
    };
    return options;
}

} // namespace korvex
