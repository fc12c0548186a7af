#pragma once
// A name typed for a record's 12-byte name field, as the record editors and
// korvex-cli's set take it: all of it in the image's name charset, or refused
// in words. A name is never cut to fit: a box that is sent a cut name shows a
// channel nobody named.

#include "codepage/NameCharset.h"

#include <QString>

#include <string>

namespace korvex {

struct NameFieldBytes {
    std::string bytes;  // the name in the charset, at most 12 bytes, when it fits
    // Otherwise why it cannot be stored, one sentence: characters the charset
    // cannot store ("The image's names are in GBK, which cannot store ☃."),
    // or more bytes than the field holds ("The name 中文台中文 does not fit 12
    // bytes: it takes 15 in UTF-8.").
    QString refusal;

    bool Fits() const { return refusal.isEmpty(); }
};

NameFieldBytes EncodeNameField(const QString& text, const NameCharset& charset);

} // namespace korvex
