// What is wrong with a BBSLIST.DAT as bytes: length bytes larger than
// their field's room, and a partial record at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "board/bbs_record.h"

namespace bbslist {

struct DamagedLength {
  std::size_t record;  // counted from 1
  board::FieldId field;
  unsigned length;  // the length byte as stored
};

struct ListFindings {
  std::size_t records = 0;  // whole records
  std::vector<DamagedLength> damaged;
  std::size_t partial_bytes = 0;  // bytes after the last whole record
  bool Sound() const { return damaged.empty() && partial_bytes == 0; }
};

// Appends the damaged length bytes of one record, the number'th (counted
// from 1), to into.
void FindDamage(std::span<const std::uint8_t, board::kRecordSize> record, std::size_t number,
                std::vector<DamagedLength>& into);

// The findings of a whole list in memory.
ListFindings CheckList(std::span<const std::uint8_t> bytes);

}  // namespace bbslist
