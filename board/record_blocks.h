// The records of a board list in blocks: the list is read through one
// block buffer, the whole records are handed out where they lie in it, and
// memory stays the same however long the list is. The bytes after the last
// whole record, when the list's size is no multiple of the record size,
// are never handed out: they are reported as the remainder, and each
// program judges it (the list compiler as a read error, the list tool as a
// finding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "board/bbs_record.h"
#include "board/byte_source.h"

namespace board {

// 124,416 bytes a read: measured against 256, 1024 and 2048 records (with
// 64 to 256 KiB write blocks), 256 and 512 records were fastest, larger
// blocks 5-10 % slower.
inline constexpr std::size_t kRecordsPerBlock = 512;

class RecordBlocks {
 public:
  explicit RecordBlocks(ByteSource& source, std::size_t records_per_block = kRecordsPerBlock);

  // True when the position (the bytes of the records taken so far, and of
  // a remainder once found) is at or past the source's size. A source
  // whose size is no multiple of the record size is not at its end after
  // its last whole record: the next Take finds the remainder.
  bool AtEnd() { return next_ == end_ && AtEndOfBuffered(); }
  // Every whole record buffered, at least one, taken at once: their bytes
  // in source order, valid until the next call. Empty when fewer than a
  // whole record are left: those bytes are the remainder, and the position
  // moves past them. A read failure throws the source's error.
  std::span<const std::uint8_t> Take();
  // The bytes after the last whole record, once Take has found them; 0
  // before, and for a list of whole records.
  std::size_t remainder() const { return remainder_; }
  // The whole records taken so far.
  std::uint64_t records() const { return records_; }

 private:
  // AtEnd with nothing buffered. The size is asked only when the position
  // reaches the size known so far; a read that brings nothing before it
  // (the source was cut short) has the size asked again.
  bool AtEndOfBuffered();
  // Reads until a whole record is buffered or the source ends.
  void Fill();

  ByteSource& source_;
  std::size_t buffer_size_;
  // Left uninitialised: only the bytes read into it are looked at.
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t next_ = 0;  // first unused byte in buffer_
  std::size_t end_ = 0;   // end of the bytes in buffer_
  std::uint64_t position_ = 0;
  std::uint64_t known_size_ = 0;  // the source's size when last asked
  std::uint64_t records_ = 0;
  std::size_t remainder_ = 0;
};

}  // namespace board
