#include "bbslistc/block_writer.h"

#include <algorithm>
#include <cstring>

namespace bbslistc {

BlockWriter::BlockWriter(ByteSink& sink, std::size_t block_size)
    : sink_(sink),
      block_size_(std::max<std::size_t>(block_size, 1)),
      block_(block_size_ + kSlack) {}

void BlockWriter::AppendAcrossBlocks(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ >= block_size_) Flush();
    const std::size_t count = std::min(bytes.size(), block_size_ - used_);
    std::memcpy(block_.data() + used_, bytes.data(), count);
    used_ += count;
    bytes.remove_prefix(count);
  }
}

void BlockWriter::Flush() {
  if (failed_) {
    used_ = 0;
    return;
  }
  if (used_ == 0) return;
  const std::size_t count = used_;
  used_ = 0;
  failed_ = true;
  sink_.Write(std::span<const std::uint8_t>(block_.data(), count));
  failed_ = false;
}

}  // namespace bbslistc
