// A byte sink for measuring the list compiler's own work: it drops every
// byte written and counts them.
#pragma once

#include <cstdint>
#include <span>

#include "bbslistc/byte_stream.h"

namespace test_doubles {

class DroppingSink final : public bbslistc::ByteSink {
 public:
  void Write(std::span<const std::uint8_t> bytes) override { written += bytes.size(); }
  std::uint64_t written = 0;
};

}  // namespace test_doubles
