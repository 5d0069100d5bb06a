/*
 * Fills one buffer from a source and hands out its whole records as spans into it. A partial
 * record stays buffered until the next Fill moves it to the front, overwriting what earlier spans
 * pointed at.
 */
#include "board/record_blocks.h"

#include <algorithm>
#include <cstring>

namespace board {

RecordBlocks::RecordBlocks(ByteSource& source, std::size_t records_per_block)
    : source_(source), buffer_size_(kRecordSize * std::max<std::size_t>(records_per_block, 1)) {
  buffer_ = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[buffer_size_]);
}

bool RecordBlocks::AtEndOfBuffered() {
  if (position_ >= known_size_) {
    known_size_ = source_.Size();
    if (position_ >= known_size_) return true;
  }
  Fill();
  if (next_ < end_) return false;
  known_size_ = source_.Size();
  return position_ >= known_size_;
}

void RecordBlocks::Fill() {
  if (next_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + next_, end_ - next_);
    end_ -= next_;
    next_ = 0;
  }
  // The buffer holds at least one record, so the span read into is never empty and 0 means the
  // source's end.
  while (end_ < kRecordSize) {
    const std::size_t n = source_.Read(std::span(buffer_.get() + end_, buffer_size_ - end_));
    if (n == 0) return;
    end_ += n;
  }
}

std::span<const std::uint8_t> RecordBlocks::Take() {
  if (end_ - next_ < kRecordSize) Fill();
  if (end_ - next_ < kRecordSize) {
    remainder_ = end_ - next_;
    position_ += remainder_;
    next_ = end_;
    return {};
  }
  // The division drops a partial record: of 600 bytes, 486 are handed out and 114 wait for the
  // next Fill.
  const std::size_t bytes = (end_ - next_) / kRecordSize * kRecordSize;
  const std::span<const std::uint8_t> records(buffer_.get() + next_, bytes);
  next_ += bytes;
  position_ += bytes;
  records_ += bytes / kRecordSize;
  return records;
}

}  // namespace board
