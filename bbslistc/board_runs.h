// The record block and the separator after it, packed for the record
// writer: the constant text between two values of a record (the literals
// of listing_templates.h), joined into runs, so that a record block and its
// separator are written as six constant pieces and the five values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bbslistc/listing_templates.h"
#include "board/bbs_record.h"

namespace bbslistc {

using board::FieldLayout;
using board::kFieldLayouts;

// The record block and the separator after it as runs of constant bytes
// around the five values: run 0 is the first label; run i (1-4) ends line
// i (the value end, CR LF) and holds the next label; run 5 ends the last
// line and holds the whole separator. Each run is stored padded with zero
// bytes to whole kRunAlign bytes, so that it is copied in whole moves of
// that size; the padding copied lands where the next piece is written.
inline constexpr std::size_t kBoardRunCount = kFieldCount + 1;
inline constexpr std::size_t kRunAlign = 16;

struct BoardRuns {
  std::array<std::size_t, kBoardRunCount> size{};    // bytes of each run
  std::array<std::size_t, kBoardRunCount> offset{};  // where each starts among the stored bytes
  std::size_t stored = 0;                            // the runs' bytes with their padding
  // The most bytes one record block and separator put in place while being
  // written: the padded runs and every value at its field's capacity (the
  // block writer's slack must hold that much, BlockWriter::PutSteps).
  std::size_t most_written = 0;
};

constexpr std::size_t RoundUpToRunAlign(std::size_t n) {
  return (n + kRunAlign - 1) / kRunAlign * kRunAlign;
}

// Calls put(bytes) for each piece of run i in order.
template <typename Put>
constexpr void ForEachPieceOfRun(ListingMode mode, std::size_t run, Put put) {
  if (run > 0) {
    put(ValueEnd(mode));
    put(kLineEnd);
  }
  if (run < kFieldCount) {
    put(Label(mode, run));
    return;
  }
  for (std::string_view line : SeparatorLines(mode)) {
    put(line);
    put(kLineEnd);
  }
}

constexpr BoardRuns MakeBoardRuns(ListingMode mode) {
  BoardRuns runs;
  for (std::size_t i = 0; i < kBoardRunCount; ++i) {
    std::size_t size = 0;
    ForEachPieceOfRun(mode, i, [&](std::string_view piece) { size += piece.size(); });
    runs.size[i] = size;
    runs.offset[i] = runs.stored;
    runs.stored += RoundUpToRunAlign(size);
  }
  runs.most_written = runs.stored;
  for (const FieldLayout& f : kFieldLayouts) runs.most_written += f.capacity();
  return runs;
}

inline constexpr BoardRuns kPlainBoardRuns = MakeBoardRuns(ListingMode::kPlain);
inline constexpr BoardRuns kAnsiBoardRuns = MakeBoardRuns(ListingMode::kAnsi);

template <std::size_t kStored>
constexpr std::array<std::uint8_t, kStored> MakeBoardRunBytes(ListingMode mode) {
  std::array<std::uint8_t, kStored> bytes{};
  const BoardRuns runs = MakeBoardRuns(mode);
  for (std::size_t i = 0; i < kBoardRunCount; ++i) {
    std::size_t at = runs.offset[i];
    ForEachPieceOfRun(mode, i, [&](std::string_view piece) {
      for (char c : piece) bytes[at++] = static_cast<std::uint8_t>(c);
    });
  }
  return bytes;
}

// The stored runs of each form, built from the literals when compiling.
extern const std::array<std::uint8_t, kPlainBoardRuns.stored> kPlainBoardRunBytes;
extern const std::array<std::uint8_t, kAnsiBoardRuns.stored> kAnsiBoardRunBytes;

}  // namespace bbslistc
