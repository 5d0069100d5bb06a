// Error numbers of failed platform operations.
#include "console/posix/error_number.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

namespace console {
namespace {

// Gives ErrorNumberFor pairs of an errno value and a file operation and compares the number it
// returns. The operation can decide the result: EIO gives 161 for a read but 160 for a write.
TEST(ErrorNumber, ForErrno) {
  struct Case {
    int err;
    FileOperation op;
    std::uint8_t want;
  } cases[] = {
      {ENOENT, FileOperation::kOpen, 2},        {ENOTDIR, FileOperation::kOpen, 3},
      {EMFILE, FileOperation::kOpen, 4},        {EACCES, FileOperation::kCreate, 5},
      {EISDIR, FileOperation::kOpen, 5},        {EBADF, FileOperation::kRead, 6},
      {ENOSPC, FileOperation::kWrite, 101},     {EROFS, FileOperation::kCreate, 150},
      {EIO, FileOperation::kRead, 161},         {EIO, FileOperation::kWrite, 160},
      {EINVAL, FileOperation::kSizeQuery, 162},
  };
  // The int{} conversions make a failure print numbers, not characters.
  for (const Case& c : cases) EXPECT_EQ(int{ErrorNumberFor(c.err, c.op)}, int{c.want}) << c.err;
}

}  // namespace
}  // namespace console
