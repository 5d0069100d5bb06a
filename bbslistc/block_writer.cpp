/*
 * Moves collected bytes from the block to the sink, as whole blocks while text or put steps fill
 * it and as one last, possibly shorter piece on Flush. A sink reports failure by throwing, so
 * failed_ is raised before each Write and lowered only once it returns. After a Write has thrown,
 * later calls just rewind to the start and drop what was collected.
 */
#include "bbslistc/block_writer.h"

#include <algorithm>
#include <cstring>

namespace bbslistc {

BlockWriter::BlockWriter(ByteSink& sink, std::size_t block_size)
    : sink_(sink),
      block_size_(std::max<std::size_t>(block_size, 1)),
      block_(std::unique_ptr<std::uint8_t[]>(new std::uint8_t[block_size_ + kSlack])),
      next_(block_.get()),
      limit_(block_.get() + block_size_) {}

void BlockWriter::AppendAcrossBlocks(std::string_view bytes) {
  while (!bytes.empty()) {
    if (next_ >= limit_) next_ = HandOnBlocks(next_);
    const std::size_t count = std::min(bytes.size(), static_cast<std::size_t>(limit_ - next_));
    std::memcpy(next_, bytes.data(), count);
    next_ += count;
    bytes.remove_prefix(count);
  }
}

std::uint8_t* BlockWriter::HandOnBlocks(std::uint8_t* position) {
  std::uint8_t* const start = block_.get();
  if (failed_) {
    next_ = start;
    return start;
  }
  const std::size_t used = static_cast<std::size_t>(position - start);
  // The slack can hold several small blocks: with blocks of 100 bytes and 250 used, 200 go out and
  // 50 move to the start.
  const std::size_t whole = used / block_size_ * block_size_;
  if (whole > 0) {
    failed_ = true;
    sink_.Write(std::span<const std::uint8_t>(start, whole));
    failed_ = false;
    std::memmove(start, start + whole, used - whole);
  }
  next_ = start + (used - whole);
  return next_;
}

void BlockWriter::Flush() {
  std::uint8_t* const start = block_.get();
  if (failed_) {
    next_ = start;
    return;
  }
  if (next_ == start) return;
  const std::size_t count = static_cast<std::size_t>(next_ - start);
  next_ = start;
  failed_ = true;
  sink_.Write(std::span<const std::uint8_t>(start, count));
  failed_ = false;
}

}  // namespace bbslistc
