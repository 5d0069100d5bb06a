/*
 * Unpacks a record's bytes into length-limited strings, one for each entry of kFieldLayouts, whose
 * gapless order is checked at compile time.
 */
#include "bbslistc/bbs_record.h"

#include <algorithm>

namespace bbslistc {

namespace {

constexpr bool LayoutIsContiguous() {
  std::size_t next = 0;
  for (const FieldLayout& f : kFieldLayouts) {
    if (f.offset != next) return false;
    next += f.room;
  }
  return next == kRecordSize;
}
static_assert(LayoutIsContiguous(), "the fields fill the record without gaps");

}  // namespace

void DecodeBbsRecord(std::span<const std::uint8_t, kRecordSize> bytes, BbsRecord& record) {
  for (const FieldLayout& f : kFieldLayouts) {
    // Cuts a length byte that claims too much, so that the next field is not read: with a capacity
    // of 30, 200 gives 30.
    const std::size_t length = std::min<std::size_t>(bytes[f.offset], f.capacity());
    const char* characters = reinterpret_cast<const char*>(bytes.data() + f.offset + 1);
    record.fields[static_cast<std::size_t>(f.id)] = console::ShortString(
        std::string_view(characters, length), f.capacity());
  }
}

}  // namespace bbslistc
