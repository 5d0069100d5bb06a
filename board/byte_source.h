// A source of bytes with a known size, which the record blocks and the
// line readers read: each program's files implement it, throwing its own
// error on a failure; MemorySource lets the readers run on bytes held in
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace board {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to into.size() bytes at the current position and advances by
  // the number returned; 0 only at the end. A failure throws the program's
  // own error.
  virtual std::size_t Read(std::span<std::uint8_t> into) = 0;
  // The source's present size in bytes. A failure throws the program's own
  // error.
  virtual std::uint64_t Size() = 0;
};

// Bytes held by the caller, read from the start; they must outlive it.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t Read(std::span<std::uint8_t> into) override;
  std::uint64_t Size() override { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace board
