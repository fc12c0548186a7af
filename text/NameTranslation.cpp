#include "text/NameTranslation.h"

#include "codepage/Utf16Text.h"
#include "text/NameField.h"

#include <memory>

namespace korvex {
namespace {

bool SameCharset(const NameCharset& a, const NameCharset& b)
{
    return a == b || (IsUtf8Name(a.Name()) && IsUtf8Name(b.Name()));
}

} // namespace

NameTranslation NameTranslationBetween(const NameCharset& from, const NameCharset& to)
{
    if (SameCharset(from, to))
        return [](std::string_view name) { return TranslatedName{std::string(name), {}}; };
    return [from, to](std::string_view name) {
        // A name its own charset cannot read has no text to write again.
        const auto single = std::make_unique<bool[]>(name.size());
        if (!from.SingleByteCharacters(name, std::span<bool>(single.get(), name.size())))
            return TranslatedName{{}, "The name is not readable in " + from.Name() + "."};
        NameFieldBytes written = EncodeNameField(Utf16Text(from.Decode(name)), to);
        return TranslatedName{std::move(written.bytes), written.refusal.toStdString()};
    };
}

} // namespace korvex
