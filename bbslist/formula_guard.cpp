#include "bbslist/formula_guard.h"

#include "console/model/control_chars.h"

namespace bbslist {

namespace {

constexpr char kGuard = '\'';
// The guard written as the field text's escape for its byte, for a field
// that starts with an apostrophe of its own.
constexpr std::string_view kEscapedGuard = "\\x27";
// What a formula starts with in the usual spreadsheets.
constexpr char kFormulaLeads[] = {'=', '+', '-', '@', console::kTab, console::kCarriageReturn};

}  // namespace

bool StartsLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  for (char lead : kFormulaLeads) {
    if (text.front() == lead) return true;
  }
  return false;
}

void AppendGuarded(std::string_view text, std::string& out) {
  if (!text.empty() && text.front() == kGuard) {
    out += kEscapedGuard;
    out += text.substr(1);
    return;
  }
  if (StartsLikeFormula(text)) out += kGuard;
  out += text;
}

std::string_view Unguarded(std::string_view text) {
  if (text.size() > 1 && text.front() == kGuard && StartsLikeFormula(text.substr(1))) {
    text.remove_prefix(1);
  }
  return text;
}

}  // namespace bbslist
