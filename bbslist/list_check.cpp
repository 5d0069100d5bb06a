#include "bbslist/list_check.h"

namespace bbslist {

ListFindings CheckList(std::span<const std::uint8_t> bytes) {
  ListFindings findings;
  findings.records = bytes.size() / board_list::kRecordSize;
  findings.partial_bytes = bytes.size() % board_list::kRecordSize;
  for (std::size_t r = 0; r < findings.records; ++r) {
    const std::uint8_t* record = bytes.data() + r * board_list::kRecordSize;
    for (const board_list::FieldLayout& f : board_list::kFieldLayouts) {
      const unsigned length = record[f.offset];
      if (length > f.capacity()) findings.damaged.push_back({r + 1, f.id, length});
    }
  }
  return findings;
}

}  // namespace bbslist
