// The names of the five fields of a board's record, in record order: the
// list text's header line names them, and the list tool's findings name a
// damaged field by them.
#pragma once

#include <array>
#include <string_view>

#include "board/bbs_record.h"

namespace board {

inline constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "BoardName", "PlusO", "Number", "Info", "AddedBy"};

// The name of one field.
constexpr std::string_view FieldName(FieldId id) {
  return kFieldNames[static_cast<std::size_t>(id)];
}

}  // namespace board
