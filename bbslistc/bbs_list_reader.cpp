/*
 * Hands out fixed-size records from a block buffer, refilled only when less than one record is
 * left in it.
 */
#include "bbslistc/bbs_list_reader.h"

#include <algorithm>
#include <cstring>

#include "bbslistc/file_error.h"

namespace bbslistc {

BbsListReader::BbsListReader(ByteSource& source, std::size_t records_per_block)
    : source_(source), buffer_(kRecordSize * std::max<std::size_t>(records_per_block, 1)) {}

bool BbsListReader::AtEnd() {
  // Buffered bytes lie before the file's end; the size is asked only when
  // the buffer is used up.
  if (next_ < end_) return false;
  return position_ >= source_.Size();
}

void BbsListReader::Fill() {
  // The partial record moves to the front, so the buffer, at least one record long, always has
  // room to complete it.
  if (next_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + next_, end_ - next_);
    end_ -= next_;
    next_ = 0;
  }
  while (end_ < kRecordSize) {
    const std::size_t n = source_.Read(std::span(buffer_).subspan(end_));
    if (n == 0) return;
    end_ += n;
  }
}

void BbsListReader::ReadRecord(BbsRecord& record) {
  if (end_ - next_ < kRecordSize) Fill();
  if (end_ - next_ < kRecordSize) {
    // The remainder counts as taken before the throw: with 100 bytes left over, AtEnd is false
    // before this call and true after it, so a caller that goes on does not meet them again.
    position_ += end_ - next_;
    next_ = end_;
    throw FileError{console::kErrorDiskRead, {kLocBbsList, kLocRead}};
  }
  record.Assign(std::span<const std::uint8_t, kRecordSize>(buffer_.data() + next_, kRecordSize));
  next_ += kRecordSize;
  position_ += kRecordSize;
}

}  // namespace bbslistc
