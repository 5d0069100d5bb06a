// Reads BBSLIST.DAT one record at a time through a block buffer: the logic
// sees one record, the file is read in large blocks, and memory stays the
// same however long the list is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board_list/bbs_record.h"
#include "bbslistc/byte_stream.h"
#include "bbslistc/report_location.h"

namespace bbslistc {

using board_list::BbsRecord;
using board_list::kRecordSize;

class BbsListReader {
 public:
  static constexpr std::size_t kDefaultRecordsPerBlock = 256;

  explicit BbsListReader(ByteSource& source,
                         std::size_t records_per_block = kDefaultRecordsPerBlock);

  // True when the position (the bytes of the records taken so far) is at
  // or past the source's size. A file whose size is no multiple of the
  // record size is not at its end after its last whole record.
  bool AtEnd();
  // The next record. Fewer than a whole record left throws FileError 100
  // (the remainder is never delivered); a read failure throws its own.
  void ReadRecord(BbsRecord& record);

 private:
  // Reads until a whole record is buffered or the source ends.
  void Fill();

  ByteSource& source_;
  std::vector<std::uint8_t> buffer_;
  std::size_t next_ = 0;  // first unused byte in buffer_
  std::size_t end_ = 0;   // end of the bytes in buffer_
  std::uint64_t position_ = 0;
};

}  // namespace bbslistc
