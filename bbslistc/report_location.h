// The groups that bbslistc's fatal error report names: which file, and which
// operation on it ("Runtime error NNN at FFFF:OOOO.").
#pragma once

#include <cstdint>

namespace bbslistc {

// File groups.
inline constexpr std::uint16_t kLocBbsList = 0x0001;
inline constexpr std::uint16_t kLocListing = 0x0002;
inline constexpr std::uint16_t kLocAnsiFlag = 0x0003;
inline constexpr std::uint16_t kLocHeader = 0x0004;
inline constexpr std::uint16_t kLocFooter = 0x0005;

// Operation groups.
inline constexpr std::uint16_t kLocOpen = 0x0001;
inline constexpr std::uint16_t kLocCreate = 0x0002;
inline constexpr std::uint16_t kLocRead = 0x0003;
inline constexpr std::uint16_t kLocWrite = 0x0004;
inline constexpr std::uint16_t kLocClose = 0x0005;
inline constexpr std::uint16_t kLocSize = 0x0006;

}  // namespace bbslistc
