// Every byte the compiler itself puts into the listing: the labels of the
// record block, the separator art after each record and the closing
// credit, in the plain and the ANSI form. Each line is written followed by
// CR LF.
#pragma once

#include <array>
#include <string_view>

#include "board_list/bbs_record.h"

namespace bbslistc {

using board_list::FieldId;
using board_list::kFieldCount;

struct FieldLabel {
  FieldId id;
  std::string_view plain;
  std::string_view ansi;
};

extern const std::array<FieldLabel, kFieldCount> kFieldLabels;
extern const std::string_view kAnsiValueEnd;
extern const std::array<std::string_view, 4> kPlainSeparator;
extern const std::array<std::string_view, 7> kAnsiSeparator;
extern const std::array<std::string_view, 2> kPlainCredit;
extern const std::array<std::string_view, 5> kAnsiCredit;

}  // namespace bbslistc
