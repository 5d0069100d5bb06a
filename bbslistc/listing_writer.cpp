#include "bbslistc/listing_writer.h"

#include "bbslistc/listing_templates.h"

namespace bbslistc {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

ListingWriter::ListingWriter(ByteSink& sink, ListingMode mode, std::size_t block_size)
    : mode_(mode), out_(sink, block_size) {}

void ListingWriter::WriteLine(std::string_view text) {
  out_.Append(text);
  out_.Append(kLineEnd);
}

void ListingWriter::WriteRecordBlock(const BbsRecord& record) {
  const bool ansi = mode_ == ListingMode::kAnsi;
  for (const FieldLabel& label : kFieldLabels) {
    out_.Append(ansi ? label.ansi : label.plain);
    out_.Append(record.field(label.id).view());
    if (ansi) out_.Append(kAnsiValueEnd);
    out_.Append(kLineEnd);
  }
}

void ListingWriter::WriteSeparator() {
  if (mode_ == ListingMode::kAnsi) {
    for (std::string_view line : kAnsiSeparator) WriteLine(line);
  } else {
    for (std::string_view line : kPlainSeparator) WriteLine(line);
  }
}

void ListingWriter::WriteCredit() {
  if (mode_ == ListingMode::kAnsi) {
    for (std::string_view line : kAnsiCredit) WriteLine(line);
  } else {
    for (std::string_view line : kPlainCredit) WriteLine(line);
  }
}

}  // namespace bbslistc
