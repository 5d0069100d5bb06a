// Arbitrary bytes as the content of BBSLIST.DAT: every record delivered has
// fields within their room, the count of records is the whole records of
// the input, and a remainder is reported with its size. The first byte picks the
// block size so that records also cross block boundaries; the records are
// taken a buffer's worth at a time, as the program takes them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "board/byte_source.h"
#include "board/record_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t records_per_block = 1 + data[0] % 4;
  ++data;
  --size;
  board::MemorySource source({data, size});
  board::RecordBlocks reader(source, records_per_block);
  board::BbsRecord record;
  std::size_t count = 0;
  bool short_record = false;
  const auto check = [&] {
    const std::uint8_t* bytes = data + count * board::kRecordSize;
    for (const board::FieldLayout& f : board::kFieldLayouts) {
      const std::string_view value = record.field(f.id);
      if (value.size() > f.capacity()) std::abort();
      // The value is the stored characters, cut at the room.
      const std::size_t stored = bytes[f.offset] < f.capacity() ? bytes[f.offset] : f.capacity();
      if (value.size() != stored) std::abort();
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (static_cast<std::uint8_t>(value[i]) != bytes[f.offset + 1 + i]) std::abort();
      }
    }
    ++count;
  };
  while (!reader.AtEnd()) {
    const std::span<const std::uint8_t> taken = reader.Take();
    if (taken.empty()) {
      short_record = true;
      break;
    }
    if (taken.size() % board::kRecordSize != 0) std::abort();
    for (std::size_t at = 0; at < taken.size(); at += board::kRecordSize) {
      record.Assign(taken.subspan(at).first<board::kRecordSize>());
      check();
    }
  }
  if (short_record && reader.remainder() != size % board::kRecordSize) std::abort();
  if (reader.records() != count) std::abort();
  if (count != size / board::kRecordSize) std::abort();
  if (short_record != (size % board::kRecordSize != 0)) std::abort();
  return 0;
}
