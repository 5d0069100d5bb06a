// The byte streams the readers and the listing writer work on: the board's
// source of bytes with a known size (board/byte_source.h), and a sink.
// Files implement both (posix_file.h); a failure throws FileError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "board/byte_source.h"

namespace bbslistc {

using board::ByteSource;
using board::MemorySource;

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Stores all of bytes, or throws FileError.
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace bbslistc
