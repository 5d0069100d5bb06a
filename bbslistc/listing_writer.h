// Writes the listing: copied text lines, and the record blocks,
// separators and closing credit of the plain or the ANSI form. Every line
// ends with CR LF; nothing else is added (no Ctrl-Z at the end).
//
// The plain version of the record flow is ReferenceListing in
// tests/support/listing/reference_listing.h: each record read through
// BbsRecord, each field's label, value, value end and CR LF appended from
// the literals of listing_templates.h, then the separator's lines. The
// tests hold this writer to it byte for byte. The fast version here
// exists because the records are nearly all of the run's own work: they
// are written straight from the reader's buffer, the constant text as the
// packed runs of board_runs.h and each value with its whole room in
// fixed-size copies, without a branch on its length, with one room check
// per record (BlockWriter::PutSteps). That keeps bbslistc within about a
// tenth of a bare read and write of the same bytes (bench/bbslistc/run.sh).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bbslistc/block_writer.h"
#include "bbslistc/board_runs.h"
#include "bbslistc/byte_stream.h"
#include "bbslistc/listing_templates.h"
#include "board/bbs_record.h"

namespace bbslistc {

using board::kRecordSize;

class ListingWriter {
 public:
  ListingWriter(ByteSink& sink, ListingMode mode,
                std::size_t block_size = BlockWriter::kDefaultBlockSize);

  ListingMode mode() const { return mode_; }

  // text, then CR LF.
  void WriteLine(std::string_view text);
  // For each whole 243-byte record of records, in order: its record block
  // (five lines, one per field: label and value, and the colour reset in
  // the ANSI form) and the separator. The values are written exactly as
  // stored, a damaged length byte cut at the end of the field's room.
  void WriteBoards(std::span<const std::uint8_t> records);
  void WriteCredit();
  // Everything written so far reaches the sink; a failure throws.
  void Flush() { out_.Flush(); }

 private:
  template <const BoardRuns& kRuns>
  void PutBoards(std::span<const std::uint8_t> records, const std::uint8_t* run_bytes);

  ListingMode mode_;
  BlockWriter out_;
  // The credit of the mode, lines and line ends joined.
  std::string credit_;
};

}  // namespace bbslistc
