// One board of BBSLIST.DAT: a 243-byte record of five short strings at
// fixed offsets; the one definition of the layout and of how a field is
// read, for the list compiler and the list tool alike. Each field is a
// length byte and the characters after it; its room runs to the next
// field's offset. A length byte larger than the room allows (a damaged
// record) is cut at the end of the room (FieldLayout::Length), so nothing
// outside the record is ever looked at. BbsRecord reads a copy of a record
// through it; the listing writer reads the records where they lie in the
// reader's buffer, through the same layout and the same cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace board {

inline constexpr std::size_t kRecordSize = 243;

enum class FieldId : std::uint8_t { kBoardName, kPlusO, kNumber, kInfo, kAddedBy };
inline constexpr std::size_t kFieldCount = 5;

struct FieldLayout {
  FieldId id;
  std::size_t offset;  // of the length byte within the record
  std::size_t room;    // bytes from the offset to the next field
  // The most characters the field holds: its room less the length byte.
  constexpr std::size_t capacity() const { return room - 1; }
  // The characters shown for a stored length byte: all it counts, cut at
  // the end of the room.
  constexpr std::size_t Length(std::uint8_t length_byte) const {
    return length_byte < capacity() ? length_byte : capacity();
  }
};

inline constexpr std::array<FieldLayout, kFieldCount> kFieldLayouts = {{
    {FieldId::kBoardName, 0, 41},
    {FieldId::kPlusO, 41, 37},
    {FieldId::kNumber, 78, 52},
    {FieldId::kInfo, 130, 76},
    {FieldId::kAddedBy, 206, 37},
}};

constexpr bool LayoutIsContiguous() {
  std::size_t next = 0;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const FieldLayout& f = kFieldLayouts[i];
    if (static_cast<std::size_t>(f.id) != i || f.offset != next) return false;
    next += f.room;
  }
  return next == kRecordSize;
}
static_assert(LayoutIsContiguous(), "the fields, in order, fill the record without gaps");

// The record buffer: the 243 bytes as stored, read through the field
// layout.
class BbsRecord {
 public:
  void Assign(std::span<const std::uint8_t, kRecordSize> bytes) {
    std::memcpy(bytes_.data(), bytes.data(), kRecordSize);
  }

  // The field's characters, exactly as stored; a damaged length byte is
  // cut at the end of the field's room.
  std::string_view field(FieldId id) const {
    const FieldLayout& f = kFieldLayouts[static_cast<std::size_t>(id)];
    return {reinterpret_cast<const char*>(bytes_.data() + f.offset + 1),
            f.Length(bytes_[f.offset])};
  }

 private:
  std::array<std::uint8_t, kRecordSize> bytes_{};
};

}  // namespace board
