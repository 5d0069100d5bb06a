// The fixed file names of a board directory, shared by the list compiler
// and the list tool, and how a name is found in a directory: the exact
// upper-case name first; when no entry of that name exists, an entry whose
// name matches it without regard to case (files copied from DOS are often
// lower-case).
#pragma once

#include <string>
#include <string_view>

namespace board {

inline constexpr std::string_view kBbsListName = "BBSLIST.DAT";
inline constexpr std::string_view kListingName = "HS-BBSL.ANS";
inline constexpr std::string_view kAnsiFlagName = "ANSI.FLG";
inline constexpr std::string_view kHeaderName = "HEADER.TXT";
inline constexpr std::string_view kFooterName = "FOOTER.TXT";

// a-z become A-Z; every other byte is left as it is.
std::string UpperCased(std::string_view text);

// The path under directory of the entry for name: directory/name when an
// entry of exactly that name exists (or none matches otherwise), else the
// case-insensitive match (the least in byte order when several match).
std::string FindEntry(const std::string& directory, std::string_view name);

}  // namespace board
