// A byte sink for tests and fuzz targets of the list compiler: it keeps
// every byte written, in order, as one string.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bbslistc/byte_stream.h"

namespace test_doubles {

class StringSink final : public bbslistc::ByteSink {
 public:
  void Write(std::span<const std::uint8_t> bytes) override {
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::string text;
};

}  // namespace test_doubles
