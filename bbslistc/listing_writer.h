// Writes the listing: copied text lines, and the record blocks,
// separators and closing credit of the plain or the ANSI form. Every line
// ends with CR LF; nothing else is added (no Ctrl-Z at the end).
#pragma once

#include <string_view>

#include "bbslistc/bbs_record.h"
#include "bbslistc/block_writer.h"
#include "bbslistc/byte_stream.h"

namespace bbslistc {

enum class ListingMode : std::uint8_t { kPlain, kAnsi };

class ListingWriter {
 public:
  ListingWriter(ByteSink& sink, ListingMode mode,
                std::size_t block_size = BlockWriter::kDefaultBlockSize);

  ListingMode mode() const { return mode_; }

  // text, then CR LF.
  void WriteLine(std::string_view text);
  // Five lines, one per field: label and value (and the colour reset in
  // the ANSI form). The values are written exactly as stored.
  void WriteRecordBlock(const BbsRecord& record);
  void WriteSeparator();
  void WriteCredit();
  // Everything written so far reaches the sink; a failure throws.
  void Flush() { out_.Flush(); }

 private:
  ListingMode mode_;
  BlockWriter out_;
};

}  // namespace bbslistc
