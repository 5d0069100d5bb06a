// Writes the listing: copied text lines, and the record blocks,
// separators and closing credit of the plain or the ANSI form. Every line
// ends with CR LF; nothing else is added (no Ctrl-Z at the end).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "board_list/bbs_record.h"
#include "bbslistc/block_writer.h"
#include "bbslistc/byte_stream.h"

namespace bbslistc {

using board_list::BbsRecord;
using board_list::FieldLayout;
using board_list::kFieldLayouts;
using board_list::kFieldCount;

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
  // Text of up to kCopy bytes, padded so that it can be copied whole.
  template <std::size_t kCopy>
  struct PaddedText {
    std::array<char, kCopy> bytes{};
    std::size_t size = 0;
  };
  static constexpr std::size_t kLabelCopy = 64;
  static constexpr std::size_t kValueEndCopy = 8;

  template <std::size_t... kFields>
  void WriteFieldLines(const BbsRecord& record, std::index_sequence<kFields...>) {
    (WriteFieldLine<kFields>(record), ...);
  }
  // Label, value and line end of one field, each one fixed-size copy.
  template <std::size_t kField>
  void WriteFieldLine(const BbsRecord& record) {
    constexpr FieldLayout kLayout = kFieldLayouts[kField];
    const std::string_view value = record.field(kLayout.id);
    out_.AppendPrefix<kLabelCopy>(labels_[kField].bytes.data(), labels_[kField].size);
    // The copy stays inside the field's room; only the value is kept.
    out_.AppendPrefix<kLayout.capacity()>(value.data(), value.size());
    out_.AppendPrefix<kValueEndCopy>(value_end_.bytes.data(), value_end_.size);
  }

  ListingMode mode_;
  BlockWriter out_;
  std::array<PaddedText<kLabelCopy>, kFieldCount> labels_;
  PaddedText<kValueEndCopy> value_end_;
  // The separator and the credit of the mode, lines and line ends joined.
  std::string separator_;
  std::string credit_;
};

}  // namespace bbslistc
