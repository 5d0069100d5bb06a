// Reads BBSLIST.DAT through a block buffer: the file is read in large
// blocks, the records are handed out where they lie in the buffer, and
// memory stays the same however long the list is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "bbslistc/byte_stream.h"
#include "bbslistc/report_location.h"
#include "board_list/bbs_record.h"

namespace bbslistc {

using board_list::kRecordSize;

class BbsListReader {
 public:
  // 124,416 bytes a read: measured against 256, 1024 and 2048 records
  // (with 64 to 256 KiB write blocks), 256 and 512 records were fastest,
  // larger blocks 5-10 % slower.
  static constexpr std::size_t kDefaultRecordsPerBlock = 512;

  explicit BbsListReader(ByteSource& source,
                         std::size_t records_per_block = kDefaultRecordsPerBlock);

  // True when the position (the bytes of the records taken so far) is at
  // or past the source's size. A file whose size is no multiple of the
  // record size is not at its end after its last whole record.
  bool AtEnd() { return next_ == end_ && AtEndOfBuffered(); }
  // Every whole record buffered, at least one, taken at once: their bytes
  // in file order, valid until the next call. Fewer than a whole record
  // left throws FileError 100 (the remainder is never delivered); a read
  // failure throws its own.
  std::span<const std::uint8_t> TakeRecords();

 private:
  // AtEnd with nothing buffered. The size is asked only when the position
  // reaches the size known so far; a read that brings nothing before it
  // (the file was cut short) has the size asked again.
  bool AtEndOfBuffered();
  // Reads until a whole record is buffered or the source ends.
  void Fill();
  // Makes sure a whole record is buffered, or throws error 100.
  void NeedRecord();

  ByteSource& source_;
  std::size_t buffer_size_;
  // Left uninitialised: only the bytes read into it are looked at.
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t next_ = 0;  // first unused byte in buffer_
  std::size_t end_ = 0;   // end of the bytes in buffer_
  std::uint64_t position_ = 0;
  std::uint64_t known_size_ = 0;  // the source's size when last asked
};

}  // namespace bbslistc
