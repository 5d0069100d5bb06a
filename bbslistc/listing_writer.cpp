#include "bbslistc/listing_writer.h"

#include <cstring>
#include <utility>

namespace bbslistc {

namespace {

std::string JoinLines(std::span<const std::string_view> lines) {
  std::string joined;
  for (std::string_view line : lines) {
    joined += line;
    joined += kLineEnd;
  }
  return joined;
}

// Copies kSize bytes, a size known when compiling, in 16-byte moves; when
// kSize is no multiple of 16 the last move overlaps the one before.
template <std::size_t kSize>
inline void CopyFixed(std::uint8_t* to, const std::uint8_t* from) {
  if constexpr (kSize < 16) {
    std::memcpy(to, from, kSize);
  } else {
    [&]<std::size_t... kMove>(std::index_sequence<kMove...>) {
      (std::memcpy(to + 16 * kMove, from + 16 * kMove, 16), ...);
    }
    (std::make_index_sequence<kSize / 16>());
    if constexpr (kSize % 16 != 0) std::memcpy(to + kSize - 16, from + kSize - 16, 16);
  }
}

// Run kRun of the form at p, copied with its padding; p moves past the run.
template <const BoardRuns& kRuns, std::size_t kRun>
inline void PutRun(std::uint8_t*& p, const std::uint8_t* run_bytes) {
  CopyFixed<RoundUpToRunAlign(kRuns.size[kRun])>(p, run_bytes + kRuns.offset[kRun]);
  p += kRuns.size[kRun];
}

// The value of field kField, straight from the record: its whole room is
// copied, and p moves past the characters the field shows (its length
// byte, cut at the room); the bytes copied past them land where the next
// piece is written. No branch on the length: values of random lengths
// make such a branch a coin toss, and its mispredictions cost more than
// the stores it saves (a list of random values: 17 ns a record against 30
// with one or two moves for short values, bench/bbslistc/writer_bench.cpp).
template <std::size_t kField>
inline void PutValue(std::uint8_t*& p, const std::uint8_t* record) {
  constexpr FieldLayout kLayout = kFieldLayouts[kField];
  CopyFixed<kLayout.capacity()>(p, record + kLayout.offset + 1);
  p += kLayout.Length(record[kLayout.offset]);
}

// One record block and its separator at p; returns the position after them.
template <const BoardRuns& kRuns>
inline std::uint8_t* PutBoard(std::uint8_t* p, const std::uint8_t* record,
                              const std::uint8_t* run_bytes) {
  [&]<std::size_t... kField>(std::index_sequence<kField...>) {
    ((PutRun<kRuns, kField>(p, run_bytes), PutValue<kField>(p, record)), ...);
  }
  (std::make_index_sequence<kFieldCount>());
  PutRun<kRuns, kFieldCount>(p, run_bytes);
  return p;
}

}  // namespace

ListingWriter::ListingWriter(ByteSink& sink, ListingMode mode, std::size_t block_size)
    : mode_(mode), out_(sink, block_size), credit_(JoinLines(CreditLines(mode))) {}

void ListingWriter::WriteLine(std::string_view text) {
  out_.Append(text);
  out_.Append(kLineEnd);
}

void ListingWriter::WriteBoards(std::span<const std::uint8_t> records) {
  if (mode_ == ListingMode::kAnsi) {
    PutBoards<kAnsiBoardRuns>(records, kAnsiBoardRunBytes.data());
  } else {
    PutBoards<kPlainBoardRuns>(records, kPlainBoardRunBytes.data());
  }
}

// One step of the block writer per record. The lambda holds its own
// record pointer, so that it stays in a register with the position.
template <const BoardRuns& kRuns>
void ListingWriter::PutBoards(std::span<const std::uint8_t> records,
                              const std::uint8_t* run_bytes) {
  out_.PutSteps<kRuns.most_written>(records.size() / kRecordSize,
                                    [record = records.data(), run_bytes](std::uint8_t* p) mutable {
                                      p = PutBoard<kRuns>(p, record, run_bytes);
                                      record += kRecordSize;
                                      return p;
                                    });
}

void ListingWriter::WriteCredit() { out_.Append(credit_); }

}  // namespace bbslistc
