#include "bbslistc/listing_writer.h"

#include <algorithm>

#include "bbslistc/listing_templates.h"

namespace bbslistc {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

template <std::size_t N>
std::string JoinLines(const std::array<std::string_view, N>& lines) {
  std::string joined;
  for (std::string_view line : lines) {
    joined += line;
    joined += kLineEnd;
  }
  return joined;
}

}  // namespace

ListingWriter::ListingWriter(ByteSink& sink, ListingMode mode, std::size_t block_size)
    : mode_(mode),
      out_(sink, block_size),
      separator_(mode == ListingMode::kAnsi ? JoinLines(kAnsiSeparator)
                                            : JoinLines(kPlainSeparator)),
      credit_(mode == ListingMode::kAnsi ? JoinLines(kAnsiCredit) : JoinLines(kPlainCredit)) {
  const bool ansi = mode == ListingMode::kAnsi;
  for (const FieldLabel& label : kFieldLabels) {
    const std::string_view text = ansi ? label.ansi : label.plain;
    auto& padded = labels_[static_cast<std::size_t>(label.id)];
    text.copy(padded.bytes.data(), padded.bytes.size());
    padded.size = std::min(text.size(), padded.bytes.size());
  }
  const std::string value_end = std::string(ansi ? kAnsiValueEnd : "") + std::string(kLineEnd);
  value_end.copy(value_end_.bytes.data(), value_end_.bytes.size());
  value_end_.size = value_end.size();
}

void ListingWriter::WriteLine(std::string_view text) {
  out_.Append(text);
  out_.Append(kLineEnd);
}

void ListingWriter::WriteRecordBlock(const BbsRecord& record) {
  WriteFieldLines(record, std::make_index_sequence<kFieldCount>());
}

void ListingWriter::WriteSeparator() { out_.Append(separator_); }

void ListingWriter::WriteCredit() { out_.Append(credit_); }

}  // namespace bbslistc
