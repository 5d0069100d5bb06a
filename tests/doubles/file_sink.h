// A byte sink for the list compiler's tests that writes to a real file
// and notes the size of every write.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bbslistc/byte_stream.h"
#include "bbslistc/posix_file.h"
#include "bbslistc/report_location.h"

namespace test_doubles {

class FileSink final : public bbslistc::ByteSink {
 public:
  explicit FileSink(const std::string& path) {
    if (file_.Open(path, O_WRONLY | O_CREAT | O_TRUNC) != 0) throw std::runtime_error(path);
  }
  void Write(std::span<const std::uint8_t> bytes) override {
    writes.push_back(bytes.size());
    file_.Write(bytes);
  }
  void Close() { file_.Close(); }
  std::vector<std::size_t> writes;

 private:
  bbslistc::PosixFile file_{bbslistc::kLocListing};
};

}  // namespace test_doubles
