// Arbitrary bytes as the records of BBSLIST.DAT, written as record blocks
// put in place: the listing equals the one written out line by line from
// the template literals, for any length bytes (damaged ones included). The
// first byte picks the form, the write block size and how many records are
// handed over at a time, so that record blocks cross block boundaries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "bbslistc/byte_stream.h"
#include "bbslistc/listing_templates.h"
#include "bbslistc/listing_writer.h"
#include "board_list/bbs_record.h"

namespace {

class StringSink final : public bbslistc::ByteSink {
 public:
  void Write(std::span<const std::uint8_t> bytes) override {
    text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::string text;
};

std::string Lines(std::span<const std::string_view> lines) {
  std::string joined;
  for (std::string_view line : lines) joined += std::string(line) + "\r\n";
  return joined;
}

// The same listing, written out plainly.
std::string Reference(bool ansi, const std::uint8_t* records, std::size_t count) {
  std::string out;
  for (std::size_t r = 0; r < count; ++r) {
    const std::uint8_t* record = records + r * bbslistc::kRecordSize;
    for (std::size_t i = 0; i < bbslistc::kFieldCount; ++i) {
      const bbslistc::FieldLayout& f = bbslistc::kFieldLayouts[i];
      const std::size_t length = std::min<std::size_t>(record[f.offset], f.capacity());
      out += ansi ? bbslistc::kFieldLabels[i].ansi : bbslistc::kFieldLabels[i].plain;
      out.append(reinterpret_cast<const char*>(record + f.offset + 1), length);
      if (ansi) out += bbslistc::kAnsiValueEnd;
      out += "\r\n";
    }
    out += Lines(ansi ? std::span<const std::string_view>(bbslistc::kAnsiSeparator)
                      : std::span<const std::string_view>(bbslistc::kPlainSeparator));
  }
  return out + Lines(ansi ? std::span<const std::string_view>(bbslistc::kAnsiCredit)
                          : std::span<const std::string_view>(bbslistc::kPlainCredit));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool ansi = (data[0] & 1) != 0;
  static constexpr std::size_t kBlockSizes[] = {1, 7, 300, 1024, 4096};
  const std::size_t block_size = kBlockSizes[(data[0] >> 1) % 5];
  const std::size_t per_call = 1 + (data[0] >> 4);
  ++data;
  --size;
  const std::size_t count = size / bbslistc::kRecordSize;
  StringSink sink;
  bbslistc::ListingWriter writer(
      sink, ansi ? bbslistc::ListingMode::kAnsi : bbslistc::ListingMode::kPlain, block_size);
  for (std::size_t at = 0; at < count; at += per_call) {
    const std::size_t n = std::min(per_call, count - at);
    writer.WriteBoards({data + at * bbslistc::kRecordSize, n * bbslistc::kRecordSize});
  }
  writer.WriteCredit();
  writer.Flush();
  if (sink.text != Reference(ansi, data, count)) std::abort();
  return 0;
}
