#include "text/NameField.h"

#include "codepage/Utf16Text.h"
#include "db/ChannelDatabase.h"

#include <QStringList>

namespace korvex {
namespace {

// Each character once, a surrogate pair as one, with blanks between.
QString SpacedCharacters(const QString& text)
{
    QStringList characters;
    for (const QChar* c = text.begin(); c != text.end(); ++c) {
        const bool pair = c->isHighSurrogate() && c + 1 != text.end();
        characters << (pair ? QString(c, 2) : QString(*c));
        c += pair ? 1 : 0;
    }
    return characters.join(QStringLiteral(" "));
}

} // namespace

NameFieldBytes EncodeNameField(const QString& text, const NameCharset& charset)
{
    EncodedName name = charset.Encode(text.toStdU16String());
    const QString charsetName = QString::fromStdString(charset.Name());
    if (!name.unstorable.empty())
        return {{}, QStringLiteral("The image's names are in %1, which cannot store %2.")
                        .arg(charsetName, SpacedCharacters(Utf16Text(name.unstorable)))};
    if (name.bytes.size() > kNameBytes)
        return {{}, QStringLiteral("The name %1 does not fit %2 bytes: it takes %3 in %4.")
                        .arg(text, QString::number(kNameBytes), QString::number(name.bytes.size()), charsetName)};
    return {std::move(name.bytes), {}};
}

} // namespace korvex
