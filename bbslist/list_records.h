// The records of a list as export and check read them: in the board's
// record blocks (board/record_blocks.h), each record's damaged length
// bytes found on the way, and a remainder after the last whole record
// reported as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bbslist/list_check.h"
#include "bbslist/list_files.h"
#include "board/bbs_record.h"
#include "board/record_blocks.h"

namespace bbslist {

// The finding line of a damaged length byte ("PATH: record 3: Info:
// length byte 90, room for 75").
std::string DescribeDamage(const std::string& path, const DamagedLength& d);
// The finding line of a remainder of partial_bytes after records whole
// records.
std::string DescribePartial(const std::string& path, std::size_t partial_bytes,
                            std::uint64_t records);

// The records of a list in blocks (board/record_blocks.h), with their
// damage found on the way. Calls on_record(record) for each whole record
// and on_finding(line) for each finding, the remainder at the end last.
template <typename OnRecord, typename OnFinding>
void ReadList(ListFile& list, const std::string& path, OnRecord on_record, OnFinding on_finding) {
  board::RecordBlocks blocks(list);
  std::vector<DamagedLength> damaged;
  board::BbsRecord record;
  std::uint64_t records = 0;
  while (!blocks.AtEnd()) {
    const std::span<const std::uint8_t> bytes = blocks.Take();
    for (std::size_t at = 0; at < bytes.size(); at += board::kRecordSize) {
      const auto whole = bytes.subspan(at).first<board::kRecordSize>();
      ++records;
      damaged.clear();
      FindDamage(whole, static_cast<std::size_t>(records), damaged);
      for (const DamagedLength& d : damaged) on_finding(DescribeDamage(path, d));
      record.Assign(whole);
      on_record(record);
    }
  }
  if (blocks.remainder() != 0) on_finding(DescribePartial(path, blocks.remainder(), records));
}

}  // namespace bbslist
