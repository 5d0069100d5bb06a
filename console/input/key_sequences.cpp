#include "console/input/key_sequences.h"

#include <algorithm>
#include <string>

#include "console/model/ascii.h"

namespace console {

namespace {

// The PC keys a terminal sends as escape sequences.
// clang-format off
enum class PcKey : std::uint8_t {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kBackTab,
};
// clang-format on

// The BIOS scan codes of one key, plain and with Shift, Ctrl and Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by PcKey. The grey cursor and editing keys report their plain
// code with Shift.
constexpr ScanCodes kScanCodes[] = {
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // Page Up
    {0x51, 0x51, 0x76, 0xA1},  // Page Down
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
    {0x0F, 0x0F, 0x94, 0xA5},  // Shift+Tab (Ctrl+Tab, Alt+Tab)
};
static_assert(std::size(kScanCodes) == static_cast<std::size_t>(PcKey::kBackTab) + 1);

// As the BIOS does, Alt wins over Ctrl and Ctrl over Shift.
std::uint8_t ScanCodeOf(PcKey key, unsigned modifiers) {
  const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(key)];
  if (modifiers & (kAlt | kMeta)) return codes.alt;
  if (modifiers & kCtrl) return codes.ctrl;
  if (modifiers & kShift) return codes.shift;
  return codes.plain;
}

// One known sequence in its canonical form: without ESC, without the
// modifier parameter, and with rxvt's $ ^ @ endings turned into ~ plus the
// modifier they stand for. Sorted by sequence for binary search.
struct SequenceEntry {
  std::string_view sequence;
  PcKey key;
  std::uint8_t modifiers;
};

// clang-format off
constexpr SequenceEntry kSequences[] = {
    {"OA", PcKey::kUp, kNone},         // xterm application cursor keys
    {"OB", PcKey::kDown, kNone},
    {"OC", PcKey::kRight, kNone},
    {"OD", PcKey::kLeft, kNone},
    {"OF", PcKey::kEnd, kNone},
    {"OH", PcKey::kHome, kNone},
    {"OP", PcKey::kF1, kNone},         // VT100/VT220 PF1-PF4, xterm F1-F4
    {"OQ", PcKey::kF2, kNone},
    {"OR", PcKey::kF3, kNone},
    {"OS", PcKey::kF4, kNone},
    {"Oa", PcKey::kUp, kCtrl},         // rxvt Ctrl+cursor keys
    {"Ob", PcKey::kDown, kCtrl},
    {"Oc", PcKey::kRight, kCtrl},
    {"Od", PcKey::kLeft, kCtrl},
    {"[11~", PcKey::kF1, kNone},       // rxvt, old xterm
    {"[12~", PcKey::kF2, kNone},
    {"[13~", PcKey::kF3, kNone},
    {"[14~", PcKey::kF4, kNone},
    {"[15~", PcKey::kF5, kNone},
    {"[17~", PcKey::kF6, kNone},
    {"[18~", PcKey::kF7, kNone},
    {"[19~", PcKey::kF8, kNone},
    {"[1~", PcKey::kHome, kNone},      // VT220 Find, Linux console Home
    {"[20~", PcKey::kF9, kNone},
    {"[21~", PcKey::kF10, kNone},
    {"[23~", PcKey::kF11, kNone},      // also Shift+F1 on rxvt and Linux
    {"[24~", PcKey::kF12, kNone},      // also Shift+F2 on rxvt and Linux
    {"[25~", PcKey::kF3, kShift},      // F13-F20: Shift+F3-F10 on rxvt and Linux
    {"[26~", PcKey::kF4, kShift},
    {"[28~", PcKey::kF5, kShift},
    {"[29~", PcKey::kF6, kShift},
    {"[2~", PcKey::kInsert, kNone},
    {"[31~", PcKey::kF7, kShift},
    {"[32~", PcKey::kF8, kShift},
    {"[33~", PcKey::kF9, kShift},
    {"[34~", PcKey::kF10, kShift},
    {"[3~", PcKey::kDelete, kNone},    // VT220 Remove
    {"[4~", PcKey::kEnd, kNone},       // VT220 Select, Linux console End
    {"[5~", PcKey::kPageUp, kNone},
    {"[6~", PcKey::kPageDown, kNone},
    {"[7~", PcKey::kHome, kNone},      // rxvt
    {"[8~", PcKey::kEnd, kNone},       // rxvt
    {"[@", PcKey::kInsert, kNone},     // cterm
    {"[A", PcKey::kUp, kNone},         // normal cursor keys, all families
    {"[B", PcKey::kDown, kNone},
    {"[C", PcKey::kRight, kNone},
    {"[D", PcKey::kLeft, kNone},
    {"[F", PcKey::kEnd, kNone},
    {"[H", PcKey::kHome, kNone},
    {"[K", PcKey::kEnd, kNone},        // cterm
    {"[P", PcKey::kF1, kNone},         // xterm F1-F4 with modifiers: CSI 1;m P
    {"[Q", PcKey::kF2, kNone},
    {"[R", PcKey::kF3, kNone},
    {"[S", PcKey::kF4, kNone},
    {"[U", PcKey::kPageDown, kNone},   // cterm
    {"[V", PcKey::kPageUp, kNone},     // cterm
    {"[Z", PcKey::kBackTab, kNone},
    {"[[A", PcKey::kF1, kNone},        // Linux console F1-F5
    {"[[B", PcKey::kF2, kNone},
    {"[[C", PcKey::kF3, kNone},
    {"[[D", PcKey::kF4, kNone},
    {"[[E", PcKey::kF5, kNone},
    {"[a", PcKey::kUp, kShift},        // rxvt Shift+cursor keys
    {"[b", PcKey::kDown, kShift},
    {"[c", PcKey::kRight, kShift},
    {"[d", PcKey::kLeft, kShift},
};
// clang-format on
static_assert(std::is_sorted(std::begin(kSequences), std::end(kSequences),
                             [](const SequenceEntry& a, const SequenceEntry& b) {
                               return a.sequence < b.sequence;
                             }));

// st, the suckless terminal, sends these while its keypad transmit mode is
// off (in line mode, say): ESC [ P for Delete and ESC [ J for Ctrl+End. No
// other terminal sends either without parameters as a key; taken exactly,
// before the modifier parameter is looked for. Sorted by sequence.
constexpr SequenceEntry kStPlainSequences[] = {
    {"[J", PcKey::kEnd, kCtrl},
    {"[P", PcKey::kDelete, kNone},
};
static_assert(std::is_sorted(std::begin(kStPlainSequences), std::end(kStPlainSequences),
                             [](const SequenceEntry& a, const SequenceEntry& b) {
                               return a.sequence < b.sequence;
                             }));

// The keypad in application mode (keypad transmit mode on): SS3 and a
// letter for each key, which stands for the character on the key, Enter
// for the keypad's Enter. Sorted by sequence.
struct KeypadEntry {
  std::string_view sequence;
  std::uint8_t character;
};
// clang-format off
constexpr KeypadEntry kKeypadCharacters[] = {
    {"OM", kCarriageReturn},
    {"OX", '='},
    {"Oj", '*'}, {"Ok", '+'}, {"Ol", ','}, {"Om", '-'}, {"On", '.'}, {"Oo", '/'},
    {"Op", '0'}, {"Oq", '1'}, {"Or", '2'}, {"Os", '3'}, {"Ot", '4'},
    {"Ou", '5'}, {"Ov", '6'}, {"Ow", '7'}, {"Ox", '8'}, {"Oy", '9'},
};
// clang-format on
static_assert(std::is_sorted(std::begin(kKeypadCharacters), std::end(kKeypadCharacters),
                             [](const KeypadEntry& a, const KeypadEntry& b) {
                               return a.sequence < b.sequence;
                             }));

const KeypadEntry* FindKeypadCharacter(std::string_view canonical) {
  auto it =
      std::lower_bound(std::begin(kKeypadCharacters), std::end(kKeypadCharacters), canonical,
                       [](const KeypadEntry& e, std::string_view s) { return e.sequence < s; });
  if (it == std::end(kKeypadCharacters) || it->sequence != canonical) return nullptr;
  return it;
}

// The entry of a sorted table for canonical, if any.
template <std::size_t N>
const SequenceEntry* FindSequence(const SequenceEntry (&table)[N], std::string_view canonical) {
  auto it =
      std::lower_bound(std::begin(table), std::end(table), canonical,
                       [](const SequenceEntry& e, std::string_view s) { return e.sequence < s; });
  if (it == std::end(table) || it->sequence != canonical) return nullptr;
  return it;
}

// Alt with a letter or digit: ESC and the character. Letters of either
// case give the same code, as on the PC.
constexpr std::string_view kAltLetterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr std::uint8_t kAltLetterRowScan[] = {0x10, 0x1E, 0x2C};
constexpr std::string_view kAltDigitRow = "1234567890-=";
constexpr std::uint8_t kAltDigitRowScan = 0x78;

// A parameter list of digits and semicolons, at most two numbers; empty
// numbers count as absent. False for anything else (private markers,
// sub-parameters, more numbers), which no key sends.
struct Parameters {
  std::string_view first;
  std::string_view second;
  int count = 0;
};

bool SplitParameters(std::string_view text, Parameters& p) {
  if (text.find_first_not_of("0123456789;") != std::string_view::npos) return false;
  if (text.empty()) return true;
  const std::size_t semicolon = text.find(';');
  p.first = text.substr(0, semicolon);
  p.count = 1;
  if (semicolon == std::string_view::npos) return true;
  p.second = text.substr(semicolon + 1);
  p.count = 2;
  return p.second.find(';') == std::string_view::npos;
}

// The modifier bits of an xterm modifier parameter ("" and "1": none).
bool ModifierBits(std::string_view parameter, unsigned& bits) {
  if (parameter.empty()) {
    bits = kNone;
    return true;
  }
  if (parameter.size() > 2) return false;
  unsigned value = 0;
  for (char c : parameter) value = value * 10 + static_cast<unsigned>(c - '0');
  if (value < 1 || value > kMaxModifierParameter) return false;
  bits = value - 1;
  return true;
}

// rxvt ends a modified editing or function key with $ (Shift), ^ (Ctrl)
// or @ (Ctrl+Shift) instead of ~.
// clang-format off
bool RxvtEnding(char final_byte, unsigned& bits) {
  switch (final_byte) {
    case '$': bits = kShift; return true;
    case '^': bits = kCtrl; return true;
    case '@': bits = kCtrl | kShift; return true;
    default: return false;
  }
}
// clang-format on

}  // namespace

bool AltCharacterScan(std::uint8_t c, std::uint8_t& scan) {
  c = AsciiUpper(c);
  for (std::size_t row = 0; row < std::size(kAltLetterRows); ++row) {
    const std::size_t at = kAltLetterRows[row].find(static_cast<char>(c));
    if (at != std::string_view::npos) {
      scan = static_cast<std::uint8_t>(kAltLetterRowScan[row] + at);
      return true;
    }
  }
  const std::size_t at = kAltDigitRow.find(static_cast<char>(c));
  if (at == std::string_view::npos) return false;
  scan = static_cast<std::uint8_t>(kAltDigitRowScan + at);
  return true;
}

bool DecodeSequence(std::string_view sequence, unsigned modifiers, Key& key) {
  if (sequence.size() < 2) return false;
  const char introducer = sequence.front();
  const char final_byte = sequence.back();
  std::string canonical(1, introducer);

  if (const SequenceEntry* st = FindSequence(kStPlainSequences, sequence)) {
    key = ScanKey(ScanCodeOf(st->key, modifiers | st->modifiers));
    return true;
  }
  if (introducer == kCsiIntroducer && sequence[1] == kCsiIntroducer) {
    canonical = sequence;  // Linux console: no parameters
  } else {
    Parameters p;
    if (!SplitParameters(sequence.substr(1, sequence.size() - 2), p)) return false;
    unsigned bits = kNone;
    unsigned ending_bits = kNone;
    const bool numbered =
        introducer == kCsiIntroducer &&
        (final_byte == '~' || (p.count > 0 && RxvtEnding(final_byte, ending_bits)));
    if (numbered) {
      // CSI number [; modifier] ~ (or rxvt's endings)
      if (p.first.empty() || !ModifierBits(p.second, bits)) return false;
      canonical.append(p.first);
      canonical.push_back('~');
      bits |= ending_bits;
    } else if (p.count == 2) {
      // CSI 1 ; modifier letter (xterm), likewise after SS3
      if ((!p.first.empty() && p.first != "1") || !ModifierBits(p.second, bits)) return false;
      canonical.push_back(final_byte);
    } else {
      // No parameter, or the modifier alone (older xterm: SS3 5 A)
      if (!ModifierBits(p.first, bits)) return false;
      canonical.push_back(final_byte);
    }
    modifiers |= bits;
  }

  if (const KeypadEntry* keypad = FindKeypadCharacter(canonical)) {
    // A keypad character with a modifier is no key of the PC's.
    if (modifiers != kNone) return false;
    key = CharKey(keypad->character);
    return true;
  }
  const SequenceEntry* entry = FindSequence(kSequences, canonical);
  if (entry == nullptr) return false;
  key = ScanKey(ScanCodeOf(entry->key, modifiers | entry->modifiers));
  return true;
}

}  // namespace console
