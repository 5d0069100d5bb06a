// Every byte the compiler itself puts into the listing: the labels of the
// record block, the separator art after each record and the closing
// credit, in the plain and the ANSI form. Each line is written followed by
// CR LF. The record writer takes the same bytes packed as runs
// (board_runs.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "board/bbs_record.h"

namespace bbslistc {

using board::FieldId;
using board::kFieldCount;

enum class ListingMode : std::uint8_t { kPlain, kAnsi };

struct FieldLabel {
  FieldId id;
  std::string_view plain;
  std::string_view ansi;
};

inline constexpr std::string_view kLineEnd = "\r\n";

// The literals are kept one line each, as they appear in the listing.
// clang-format off

// The labels of the record block, in field order. The ANSI label shows its
// first character bright white, the second light grey, the third cyan and
// the rest dark grey with a light grey colon; the value follows in bright
// cyan.
inline constexpr std::array<FieldLabel, kFieldCount> kFieldLabels = {{
    {FieldId::kBoardName, "board name: ",
     "\x1B[1mb\x1B[0mo\x1B[36ma\x1B[1;30mrd\x1B[37m \x1B[30mname\x1B[0m:\x1B[1m \x1B[36m"},
    {FieldId::kPlusO, "+o ",
     "\x1B[1m+\x1B[0mo\x1B[1m \x1B[36m"},
    {FieldId::kNumber, "number: ",
     "\x1B[1mn\x1B[0mu\x1B[36mm\x1B[1;30mber\x1B[0m:\x1B[1m \x1B[36m"},
    {FieldId::kInfo, "info: ",
     "\x1B[1mi\x1B[0mn\x1B[36mf\x1B[1;30mo\x1B[0m:\x1B[1;36m "},
    {FieldId::kAddedBy, "added by: ",
     "\x1B[1ma\x1B[0md\x1B[36md\x1B[1;30med\x1B[37m \x1B[30mby\x1B[0m:\x1B[1m \x1B[36m"},
}};

// After each value of an ANSI record line: the normal colours again.
inline constexpr std::string_view kAnsiValueEnd = "\x1B[0m";

// After every record block: an empty line, two rows of art, an empty line.
inline constexpr std::array<std::string_view, 4> kPlainSeparator = {{
    "",
    ".  ,             ,  +   '  .    kavrin modding    .  '   +  ,             ,  .",
    "      `  +   '                  +     ..     +                  '   +  '",
    "",
}};

// The same picture in colour. A line opened by cursor-up and cursor-forward
// continues the row just finished at that column: art row 1 is drawn by
// lines 2-4 (columns 1-37, 38-61, 65-80), row 2 by lines 4-6 (1-33, 34-69,
// 70-72); line 4 runs past column 80 and wraps into row 2.
inline constexpr std::array<std::string_view, 7> kAnsiSeparator = {{
    "",
    "\x1B[1;30m.  ,             ,  \x1B[0m+\x1B[1;30m   '  .    \x1B[37mk\x1B[0ma\x1B[1;30mvri",
    "\x1B[A\x1B[37Cn\x1B[37m m\x1B[0mo\x1B[1;30mdding\x1B[37m  \x1B[30m  .  '   \x1B[0m+\x1B[1;30m  ,",
    "\x1B[A\x1B[64C          ,  .        `  \x1B[0m+\x1B[1;30m   '                  \x1B[0m+",
    "\x1B[A\x1B[33C\x1B[1;30m     ..     \x1B[0m+\x1B[1;30m                  '   \x1B[0m+",
    "\x1B[A\x1B[69C\x1B[1;30m  '",
    "\x1B[0m",
}};

// After the footer lines: an empty line and one line of 80 characters.
inline constexpr std::array<std::string_view, 2> kPlainCredit = {{
    "",
    "\x22  '  +  ,   .   bbslist compiler by thornvale warden of kavrin   .   ,  +  '  \x22",
}};

// The credit line in colour, drawn in pieces: columns 1-27, 28-49, 50-71
// and 72-80.
inline constexpr std::array<std::string_view, 5> kAnsiCredit = {{
    "",
    "\x1B[1;30m\x22  '  \x1B[0m+\x1B[1;30m  ,   .  \x1B[37m b\x1B[0mb\x1B[1;30mslist\x1B[37m c\x1B[0mo",
    "\x1B[A\x1B[27C\x1B[1;30mmpiler\x1B[37m b\x1B[0my\x1B[1m t\x1B[0mh\x1B[1;30mornvale\x1B[37m w\x1B[0ma",
    "\x1B[A\x1B[49C\x1B[1;30mrden\x1B[37m o\x1B[0mf\x1B[1m k\x1B[0ma\x1B[1;30mvrin\x1B[37m  \x1B[30m .   ,",
    "\x1B[A\x1B[71C  \x1B[0m+\x1B[1;30m  '  \x22\x1B[0m",
}};

// clang-format on

constexpr bool LabelsInFieldOrder() {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (static_cast<std::size_t>(kFieldLabels[i].id) != i) return false;
  }
  return true;
}
static_assert(LabelsInFieldOrder(), "label i belongs to field i");

// The bytes of one form.
constexpr std::span<const std::string_view> SeparatorLines(ListingMode mode) {
  if (mode == ListingMode::kAnsi) return kAnsiSeparator;
  return kPlainSeparator;
}

constexpr std::string_view ValueEnd(ListingMode mode) {
  return mode == ListingMode::kAnsi ? kAnsiValueEnd : std::string_view();
}

constexpr std::string_view Label(ListingMode mode, std::size_t field) {
  return mode == ListingMode::kAnsi ? kFieldLabels[field].ansi : kFieldLabels[field].plain;
}

constexpr std::span<const std::string_view> CreditLines(ListingMode mode) {
  if (mode == ListingMode::kAnsi) return kAnsiCredit;
  return kPlainCredit;
}

}  // namespace bbslistc
