// Arbitrary bytes as the content of BBSLIST.DAT: every record delivered has
// fields within their room, the count of records is the whole records of
// the input, and a remainder ends in error 100. The first byte picks the
// block size so that records also cross block boundaries; the records are
// taken a buffer's worth at a time, as the program takes them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "bbslistc/bbs_list_reader.h"
#include "bbslistc/byte_stream.h"
#include "bbslistc/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t records_per_block = 1 + data[0] % 4;
  ++data;
  --size;
  bbslistc::MemorySource source({data, size});
  bbslistc::BbsListReader reader(source, records_per_block);
  board_list::BbsRecord record;
  std::size_t count = 0;
  bool short_record = false;
  const auto check = [&] {
    const std::uint8_t* bytes = data + count * bbslistc::kRecordSize;
    for (const board_list::FieldLayout& f : board_list::kFieldLayouts) {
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
  try {
    while (!reader.AtEnd()) {
      const std::span<const std::uint8_t> taken = reader.TakeRecords();
      if (taken.empty() || taken.size() % bbslistc::kRecordSize != 0) std::abort();
      for (std::size_t at = 0; at < taken.size(); at += bbslistc::kRecordSize) {
        record.Assign(taken.subspan(at).first<bbslistc::kRecordSize>());
        check();
      }
    }
  } catch (const bbslistc::FileError& e) {
    if (e.number != 100) std::abort();
    short_record = true;
  }
  if (count != size / bbslistc::kRecordSize) std::abort();
  if (short_record != (size % bbslistc::kRecordSize != 0)) std::abort();
  return 0;
}
