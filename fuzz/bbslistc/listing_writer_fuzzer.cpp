// Arbitrary bytes as the records of BBSLIST.DAT, written as record blocks
// put in place: the listing equals the reference listing, written out line
// by line, for any length bytes (damaged ones included). The
// first byte picks the form, the write block size and how many records are
// handed over at a time, so that record blocks cross block boundaries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "bbslistc/byte_stream.h"
#include "bbslistc/listing_writer.h"
#include "tests/doubles/string_sink.h"
#include "tests/support/listing/reference_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool ansi = (data[0] & 1) != 0;
  static constexpr std::size_t kBlockSizes[] = {1, 7, 300, 1024, 4096};
  const std::size_t block_size = kBlockSizes[(data[0] >> 1) % 5];
  const std::size_t per_call = 1 + (data[0] >> 4);
  ++data;
  --size;
  const std::size_t count = size / bbslistc::kRecordSize;
  test_doubles::StringSink sink;
  bbslistc::ListingWriter writer(
      sink, ansi ? bbslistc::ListingMode::kAnsi : bbslistc::ListingMode::kPlain, block_size);
  for (std::size_t at = 0; at < count; at += per_call) {
    const std::size_t n = std::min(per_call, count - at);
    writer.WriteBoards({data + at * bbslistc::kRecordSize, n * bbslistc::kRecordSize});
  }
  writer.WriteCredit();
  writer.Flush();
  std::vector<std::string> records;
  for (std::size_t r = 0; r < count; ++r) {
    records.emplace_back(reinterpret_cast<const char*>(data + r * bbslistc::kRecordSize),
                         bbslistc::kRecordSize);
  }
  if (sink.text != bbslistc_test::ReferenceListing(ansi, records, {}, {})) std::abort();
  return 0;
}
