// The emulated colour text screen's size, in cells.
#pragma once

namespace console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

}  // namespace console
