/*
 * Words the findings on a list as lines ready to print, each starting with the path and ending in
 * a line break.
 */
#include "bbslist/list_records.h"

#include "bbslist/cli.h"
#include "board/field_names.h"

namespace bbslist {

std::string DescribeDamage(const std::string& path, const DamagedLength& d) {
  // The field's enum value is the index into the layout table, so the table has to keep the enum's
  // order.
  const std::size_t capacity = board::kFieldLayouts[static_cast<std::size_t>(d.field)].capacity();
  return path + ": record " + std::to_string(d.record) + ": " +
         std::string(board::FieldName(d.field)) + ": length byte " + std::to_string(d.length) +
         ", room for " + std::to_string(capacity) + "\n";
}

std::string DescribePartial(const std::string& path, std::size_t partial_bytes,
                            std::uint64_t records) {
  return path + ": a partial record of " + Plural(partial_bytes, "byte", "bytes") +
         " after record " + std::to_string(records) + " (records are " +
         std::to_string(board::kRecordSize) + " bytes)\n";
}

}  // namespace bbslist
