// Collects output in one large block and hands it to the sink whole, so
// the listing is written in large pieces however short its lines are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bbslistc/byte_stream.h"

namespace bbslistc {

class BlockWriter {
 public:
  static constexpr std::size_t kDefaultBlockSize = 128 * 1024;

  explicit BlockWriter(ByteSink& sink, std::size_t block_size = kDefaultBlockSize);

  void Append(std::string_view bytes);
  // Hands everything collected to the sink. A failure throws FileError;
  // after one, the writer stores nothing more (what failed is dropped).
  void Flush();

 private:
  ByteSink& sink_;
  std::vector<std::uint8_t> block_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace bbslistc
