// A byte source for the list compiler's tests: a real file that is changed
// on disk, by a function the test gives, right after a given read, and
// that counts how often its size is asked.
#pragma once

#include <fcntl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "bbslistc/byte_stream.h"
#include "bbslistc/posix_file.h"
#include "bbslistc/report_location.h"

namespace test_doubles {

class ChangingFile final : public bbslistc::ByteSource {
 public:
  // change_after_read: the number of the read (from 1) after which change
  // is called; 0 for never.
  ChangingFile(const std::string& path, std::size_t change_after_read, std::function<void()> change)
      : change_after_read_(change_after_read), change_(std::move(change)) {
    if (file_.Open(path, O_RDWR) != 0) throw std::runtime_error(path);
  }
  std::size_t Read(std::span<std::uint8_t> into) override {
    const std::size_t n = file_.Read(into);
    if (++reads_ == change_after_read_) change_();
    return n;
  }
  std::uint64_t Size() override {
    ++sizes_asked;
    return file_.Size();
  }
  int sizes_asked = 0;

 private:
  bbslistc::PosixFile file_{bbslistc::kLocBbsList};
  std::size_t change_after_read_;
  std::function<void()> change_;
  std::size_t reads_ = 0;
};

}  // namespace test_doubles
