// The groups that bbslistc's fatal error report names: which file, and which
// operation on it ("Runtime error NNN at FFFF:OOOO."). The operation group
// is derived from the operation that failed, the one the error number is
// looked up for, so the two cannot disagree.
#pragma once

#include <cstdint>

#include "console/posix/error_number.h"

namespace bbslistc {

// File groups.
inline constexpr std::uint16_t kLocBbsList = 0x0001;
inline constexpr std::uint16_t kLocListing = 0x0002;
inline constexpr std::uint16_t kLocAnsiFlag = 0x0003;
inline constexpr std::uint16_t kLocHeader = 0x0004;
inline constexpr std::uint16_t kLocFooter = 0x0005;

// Operation groups: 0001 open, 0002 create, 0003 read, 0004 write,
// 0005 close, 0006 size query.
constexpr std::uint16_t OperationGroup(console::FileOperation operation) {
  switch (operation) {
    case console::FileOperation::kOpen:
      return 0x0001;
    case console::FileOperation::kCreate:
      return 0x0002;
    case console::FileOperation::kRead:
      return 0x0003;
    case console::FileOperation::kWrite:
      return 0x0004;
    case console::FileOperation::kClose:
      return 0x0005;
    case console::FileOperation::kSizeQuery:
      return 0x0006;
  }
  return 0;
}

constexpr console::ErrorLocation ReportLocation(std::uint16_t file_group,
                                                console::FileOperation operation) {
  return {file_group, OperationGroup(operation)};
}

}  // namespace bbslistc
