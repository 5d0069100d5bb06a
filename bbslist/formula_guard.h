// A field's text kept from being read as a formula by a spreadsheet that
// opens the exported text (CSV injection): a field whose text starts with
// = + - @ (or tab or CR, which the text form always writes as \t and \r)
// gets an apostrophe in front, the mark spreadsheets take for "text, do
// not evaluate". Import drops that apostrophe again.
//
// Spreadsheets differ in what they save back: one keeps the apostrophe as
// part of the cell ('=1+2), another takes it as the mark and saves the
// bare text (=1+2). Import reads both as the same bytes. A field whose
// bytes themselves start with an apostrophe is therefore never written
// with a bare one in front: its apostrophe is written \x27, which every
// spreadsheet keeps as it stands and the field text reads as the byte.
#pragma once

#include <string>
#include <string_view>

namespace bbslist {

// True when a spreadsheet would take text starting so for a formula.
bool StartsLikeFormula(std::string_view text);

// Appends a field's text (field_text.h form) to out, guarded as above.
void AppendGuarded(std::string_view text, std::string& out);

// The field text without the guard's apostrophe: text less its first
// character when that is an apostrophe followed by = + - @, else text as
// it stands (so an apostrophe before anything else is the field's own).
std::string_view Unguarded(std::string_view text);

}  // namespace bbslist
