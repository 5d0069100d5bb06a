/*
 * Scans a list held in memory record by record, comparing length bytes with the room of their
 * fields and counting the bytes left after the last whole record.
 */
#include "bbslist/list_check.h"

namespace bbslist {

void FindDamage(std::span<const std::uint8_t, board::kRecordSize> record, std::size_t number,
                std::vector<DamagedLength>& into) {
  for (const board::FieldLayout& f : board::kFieldLayouts) {
    const unsigned length = record[f.offset];
    // A length equal to the room is sound: with room for 75, 75 passes and 76 is recorded.
    if (length > f.capacity()) into.push_back({number, f.id, length});
  }
}

ListFindings CheckList(std::span<const std::uint8_t> bytes) {
  ListFindings findings;
  findings.records = bytes.size() / board::kRecordSize;
  findings.partial_bytes = bytes.size() % board::kRecordSize;
  for (std::size_t r = 0; r < findings.records; ++r) {
    FindDamage(bytes.subspan(r * board::kRecordSize).first<board::kRecordSize>(), r + 1,
               findings.damaged);
  }
  return findings;
}

}  // namespace bbslist
