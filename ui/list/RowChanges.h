#pragma once
// What the list asks of a comparison for the rows it shows: each record's
// kinds of change and its "Change" text, by the key the list gives its rows,
// and the charset the earlier image's names are read in. The comparison
// (ui/compare) answers; the list knows nothing of how it was worked out.

#include "codepage/NameCharset.h"

#include <QString>

#include <cstdint>

namespace korvex {

// Kinds of change, as bits: a record can be moved and changed at once.
enum ChangeKind : unsigned {
    kChangeNew = 1u << 0,
    kChangeMoved = 1u << 1,
    kChangeChanged = 1u << 2,
    kChangeGone = 1u << 3,
};

class RowChanges {
public:
    virtual ~RowChanges() = default;

    // The kinds of change (ChangeKind bits) of the record with this list key;
    // 0 when it is unchanged.
    virtual unsigned Kinds(std::uint64_t key) const = 0;
    // Its change in the list's words ("new", "moved from 3 to 1", "name was
    // ZDF"); empty when it is unchanged.
    virtual QString Text(std::uint64_t key) const = 0;
    // The charset the earlier image's names are read in: the names of the
    // programs only it holds.
    virtual const NameCharset& EarlierNames() const = 0;

protected:
    RowChanges() = default;
    RowChanges(const RowChanges&) = default;
    RowChanges& operator=(const RowChanges&) = default;
    RowChanges(RowChanges&&) = default;
    RowChanges& operator=(RowChanges&&) = default;
};

} // namespace korvex
