/*
 * Builds the padded run bytes of both listing forms at compile time, each array sized by its
 * layout's stored count.
 */
#include "bbslistc/board_runs.h"

namespace bbslistc {

constinit const std::array<std::uint8_t, kPlainBoardRuns.stored> kPlainBoardRunBytes =
    MakeBoardRunBytes<kPlainBoardRuns.stored>(ListingMode::kPlain);
constinit const std::array<std::uint8_t, kAnsiBoardRuns.stored> kAnsiBoardRunBytes =
    MakeBoardRunBytes<kAnsiBoardRuns.stored>(ListingMode::kAnsi);

}  // namespace bbslistc
