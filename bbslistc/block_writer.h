// Collects output in one large block and hands it to the sink in whole
// blocks, so the listing is written in large pieces however short its
// lines are. Appended text fills the block exactly. Bytes put in place
// (the record blocks, PutSteps) may run up to kSlack bytes past the end of
// the block proper, the limit: each step starts before the limit, and the
// bytes past it then begin the next block. This class alone holds that
// rule; a step only states the most bytes it puts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "bbslistc/byte_stream.h"

namespace bbslistc {

class BlockWriter {
 public:
  // Write blocks of 32, 64, 128 and 256 KiB measured the same.
  static constexpr std::size_t kDefaultBlockSize = 128 * 1024;
  // How far bytes put in place may run past the limit.
  static constexpr std::size_t kSlack = 1024;

  explicit BlockWriter(ByteSink& sink, std::size_t block_size = kDefaultBlockSize);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  void Append(std::string_view bytes) {
    const std::size_t used = static_cast<std::size_t>(next_ - block_.get());
    if (used + bytes.size() <= block_size_) {
      std::memcpy(next_, bytes.data(), bytes.size());
      next_ += bytes.size();
    } else {
      AppendAcrossBlocks(bytes);
    }
  }

  // steps times put(position), which puts at most kMostPerStep bytes at
  // position and returns the position after them. The position stays in a
  // register for all the steps, with one room check per step; whole blocks
  // are handed on between steps. A failure throws FileError.
  template <std::size_t kMostPerStep, typename Put>
  void PutSteps(std::size_t steps, Put put) {
    static_assert(kMostPerStep <= kSlack, "a step fits in the slack after the block");
    std::uint8_t* p = next_;
    const std::uint8_t* const limit = limit_;
    for (; steps > 0; --steps) {
      if (p >= limit) p = HandOnBlocks(p);
      p = put(p);
    }
    next_ = p;
  }

  // Hands everything collected to the sink. A failure throws FileError;
  // after one, the writer stores nothing more (what failed is dropped).
  void Flush();

 private:
  void AppendAcrossBlocks(std::string_view bytes);
  // Hands the whole blocks before position to the sink and moves the bytes
  // after them to the start; returns the position after those bytes, which
  // is before the limit. A failure throws FileError.
  std::uint8_t* HandOnBlocks(std::uint8_t* position);

  ByteSink& sink_;
  std::size_t block_size_;
  // block_size_ bytes and the slack, left uninitialised: nothing is read
  // from it that was not put there.
  std::unique_ptr<std::uint8_t[]> block_;
  std::uint8_t* next_;
  std::uint8_t* limit_;  // block_size_ bytes after the start
  bool failed_ = false;
};

}  // namespace bbslistc
