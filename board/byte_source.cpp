/*
 * Copies out of a held span and advances a position that never passes its end, so the remaining
 * count cannot wrap.
 */
#include "board/byte_source.h"

#include <algorithm>
#include <cstring>

namespace board {

std::size_t MemorySource::Read(std::span<std::uint8_t> into) {
  const std::size_t count = std::min(into.size(), bytes_.size() - position_);
  if (count > 0) std::memcpy(into.data(), bytes_.data() + position_, count);
  position_ += count;
  return count;
}

}  // namespace board
