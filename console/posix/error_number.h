// DOS-compatible error numbers for platform failures, and the location
// named in the fatal error report ("Runtime error NNN at FFFF:OOOO.").
#pragma once

#include <cstdint>

namespace console {

// Error numbers of the console's own table.
inline constexpr std::uint8_t kErrorFileNotFound = 2;
inline constexpr std::uint8_t kErrorPathNotFound = 3;
inline constexpr std::uint8_t kErrorTooManyOpenFiles = 4;
inline constexpr std::uint8_t kErrorAccessDenied = 5;
inline constexpr std::uint8_t kErrorInvalidHandle = 6;
inline constexpr std::uint8_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint8_t kErrorDiskRead = 100;   // short fixed-size record
inline constexpr std::uint8_t kErrorDiskWrite = 101;  // fewer bytes stored than given
inline constexpr std::uint8_t kErrorWriteProtected = 150;
inline constexpr std::uint8_t kErrorDriveNotReady = 152;
inline constexpr std::uint8_t kErrorWriteFault = 160;
inline constexpr std::uint8_t kErrorReadFault = 161;
inline constexpr std::uint8_t kErrorGeneralFailure = 162;

// What failed. A program's fatal report derives its operation group from
// it (bbslistc/report_location.h), so the two are never passed apart.
enum class FileOperation : std::uint8_t { kOpen, kCreate, kRead, kWrite, kClose, kSizeQuery };

// The error number for errno value err of the given operation.
std::uint8_t ErrorNumberFor(int err, FileOperation operation);

// The two groups of the report: which file (or device) and which operation;
// each program numbers its own.
struct ErrorLocation {
  std::uint16_t file = 0;
  std::uint16_t operation = 0;
};

}  // namespace console
