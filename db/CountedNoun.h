#pragma once
// A count with its noun, for people: "1 entry", "3 entries". The digits are
// written as they are, whatever the locale: refusals and reports are read by
// scripts as well.
//
// The nouns of the four tables' records are written here once, for db's own
// refusals and, through text/ShownText, for the window and korvex-cli.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace korvex {

struct RecordNouns {
    const char* one;
    const char* many;
};

// By table, in the order of BlockId: satellites, transponders, TV programs,
// radio programs.
inline constexpr std::array<RecordNouns, 4> kRecordNouns{{{"satellite", "satellites"},
                                                         {"transponder", "transponders"},
                                                         {"TV program", "TV programs"},
                                                         {"radio program", "radio programs"}}};

inline std::string CountedNoun(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
}

} // namespace korvex
