// Collects output in one large block and hands it to the sink whole, so
// the listing is written in large pieces however short its lines are. A
// block is handed on once it is full (it may run into the slack by less
// than one AppendPrefix).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "bbslistc/byte_stream.h"

namespace bbslistc {

class BlockWriter {
 public:
  static constexpr std::size_t kDefaultBlockSize = 128 * 1024;

  explicit BlockWriter(ByteSink& sink, std::size_t block_size = kDefaultBlockSize);

  void Append(std::string_view bytes) {
    if (used_ + bytes.size() <= block_size_) {
      std::memcpy(block_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      AppendAcrossBlocks(bytes);
    }
  }

  // Appends the first keep bytes of source, which holds at least kCopy
  // readable bytes. The copy is always kCopy bytes, a size known when
  // compiling, which makes it a few wide moves instead of a call; the bytes
  // beyond keep land in the slack after the block and are overwritten.
  template <std::size_t kCopy>
  void AppendPrefix(const char* source, std::size_t keep) {
    static_assert(kCopy <= kSlack);
    if (used_ > block_size_) Flush();
    std::memcpy(block_.data() + used_, source, kCopy);
    used_ += keep < kCopy ? keep : kCopy;
  }

  static constexpr std::size_t kSlack = 128;
  // Hands everything collected to the sink. A failure throws FileError;
  // after one, the writer stores nothing more (what failed is dropped).
  void Flush();

 private:
  void AppendAcrossBlocks(std::string_view bytes);

  ByteSink& sink_;
  std::size_t block_size_;
  std::vector<std::uint8_t> block_;  // block_size_ bytes and the slack
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace bbslistc
