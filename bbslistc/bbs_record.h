// One board of BBSLIST.DAT: a 243-byte record of five short strings at
// fixed offsets. Each field is a length byte and the characters after it;
// its room runs to the next field's offset. A length byte larger than the
// room allows (a damaged record) is cut at the end of the room, so nothing
// outside the record is ever looked at.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/short_string.h"

namespace bbslistc {

inline constexpr std::size_t kRecordSize = 243;

enum class FieldId : std::uint8_t { kBoardName, kPlusO, kNumber, kInfo, kAddedBy };
inline constexpr std::size_t kFieldCount = 5;

struct FieldLayout {
  FieldId id;
  std::size_t offset;  // of the length byte within the record
  std::size_t room;    // bytes from the offset to the next field
  // The most characters the field holds: its room less the length byte.
  constexpr std::size_t capacity() const { return room - 1; }
};

inline constexpr std::array<FieldLayout, kFieldCount> kFieldLayouts = {{
    {FieldId::kBoardName, 0, 41},
    {FieldId::kPlusO, 41, 37},
    {FieldId::kNumber, 78, 52},
    {FieldId::kInfo, 130, 76},
    {FieldId::kAddedBy, 206, 37},
}};

struct BbsRecord {
  std::array<console::ShortString, kFieldCount> fields;

  const console::ShortString& field(FieldId id) const {
    return fields[static_cast<std::size_t>(id)];
  }
};

// Decodes one record by the field offsets, cutting damaged lengths.
void DecodeBbsRecord(std::span<const std::uint8_t, kRecordSize> bytes, BbsRecord& record);

}  // namespace bbslistc
