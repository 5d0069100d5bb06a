// The key decoder as a table: bytes in (with a pause longer than the
// decoder waits for between chunks), PC key codes out.
#include "console/input/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace console {
// clang-format off

// For readable failure messages: "'a'", "27", "0+4D". A byte's code in
// any of these forms always fits.
void PrintTo(const Key& key, std::ostream* os) {
  char text[16];
  if (key.extended) {
    (void)std::snprintf(text, sizeof text, "0+%02X", unsigned{key.code});
  } else if (key.code > 0x20 && key.code < 0x7F) {
    (void)std::snprintf(text, sizeof text, "'%c'", key.code);
  } else {
    (void)std::snprintf(text, sizeof text, "%u", unsigned{key.code});
  }
  *os << text;
}

namespace {

// Each chunk is fed byte by byte, then the time the decoder waits for its
// next byte (TimeoutMs) passes. Bytes that come sooner are one chunk.
std::vector<Key> Decode(const std::vector<std::string>& chunks,
                        const KeyDecoderOptions& options = {}) {
  KeyDecoder decoder(options);
  std::vector<Key> keys;
  for (const std::string& chunk : chunks) {
    for (char c : chunk) decoder.Feed(static_cast<std::uint8_t>(c), keys);
    decoder.Expire(keys);
    EXPECT_FALSE(decoder.partial());
  }
  return keys;
}

// One row of a table. A boundary between chunks stands for a pause, and an empty key list means
// that the bytes must deliver nothing at all.
struct Case {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<Key> keys;
};

// The same number means different keys in the two helpers: C(0x43) is the character 'C', S(0x43)
// is F9.
constexpr Key C(std::uint8_t c) { return CharKey(c); }
constexpr Key S(std::uint8_t scan) { return ScanKey(scan); }

// ESC before each character, as terminals send Alt with it.
std::string Alt(std::string_view characters) {
  // The result goes in as one chunk, so no timeout falls between an ESC and its character:
  // Alt("qw") is the four bytes ESC q ESC w and must give two keys, not four.
  std::string bytes;
  for (char c : characters) {
    bytes.push_back(static_cast<char>(kEscape));
    bytes.push_back(c);
  }
  return bytes;
}

void RunCases(const std::vector<Case>& cases, const KeyDecoderOptions& options = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.chunks, options), c.keys);
  }
}

// The cases every terminal must get right, in each family's own form.
TEST(KeyDecoder, NamedKeysOfEveryFamily) {
  // The decoder is never told which terminal is at the other end, so the forms of all families
  // have to live side by side. A sequence added for one of them must not change the meaning of
  // another's.
  RunCases({
      {"F9 (xterm, VT220, Linux, rxvt)", {"\x1b[20~"}, {S(0x43)}},
      {"Right (normal cursor keys)", {"\x1b[C"}, {S(0x4D)}},
      {"Right (application cursor keys)", {"\x1bOC"}, {S(0x4D)}},
      {"Page Down (VT220)", {"\x1b[6~"}, {S(0x51)}},
      {"Page Down (cterm)", {"\x1b[U"}, {S(0x51)}},
      {"Delete (VT220)", {"\x1b[3~"}, {S(0x53)}},
      {"Shift+F2 (xterm)", {"\x1b[1;2Q"}, {S(0x55)}},
      {"Shift+F2 (older xterm)", {"\x1bO2Q"}, {S(0x55)}},
      {"Shift+F2 (rxvt and Linux send F12)", {"\x1b[24~"}, {S(0x86)}},
      {"Ctrl+Left (xterm)", {"\x1b[1;5D"}, {S(0x73)}},
      {"Ctrl+Left (rxvt)", {"\x1bOd"}, {S(0x73)}},
      {"Ctrl+End (xterm)", {"\x1b[1;5F"}, {S(0x75)}},
      {"Ctrl+End (rxvt)", {"\x1b[8^"}, {S(0x75)}},
      {"Ctrl+End (VT220 numbering)", {"\x1b[4;5~"}, {S(0x75)}},
  });
}

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 5 is Ctrl alone,
// and 7 is 1+2+4, Alt with Ctrl, which must give the Alt code: 0+98 for Up. 6 is Ctrl with Shift
// and gives the Ctrl code, 0+73 for Left.
TEST(KeyDecoder, Xterm) {
  // Neither side of the function key table is one unbroken run. The numbers before the tilde skip
  // 16 and 22, and the codes jump from 0x44 for F10 to 0x85 for F11. With Shift, Ctrl and Alt, F1
  // starts at 0x54, 0x5E and 0x68, but F11 at 0x87, 0x89 and 0x8B, so one fixed offset for each
  // modifier would get F11 and F12 wrong.
  RunCases({
      {"cursor keys", {"\x1b[A\x1b[B\x1b[D\x1b[C\x1b[H\x1b[F"},
       {S(0x48), S(0x50), S(0x4B), S(0x4D), S(0x47), S(0x4F)}},
      {"application cursor keys", {"\x1bOA\x1bOB\x1bOD\x1bOC\x1bOH\x1bOF"},
       {S(0x48), S(0x50), S(0x4B), S(0x4D), S(0x47), S(0x4F)}},
      {"F1-F12",
       {"\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
       {S(0x3B), S(0x3C), S(0x3D), S(0x3E), S(0x3F), S(0x40), S(0x41), S(0x42), S(0x43), S(0x44),
        S(0x85), S(0x86)}},
      {"Shift+F1-F12",
       {"\x1b[1;2P\x1b[1;2Q\x1b[1;2R\x1b[1;2S\x1b[15;2~\x1b[17;2~\x1b[18;2~\x1b[19;2~"
        "\x1b[20;2~\x1b[21;2~\x1b[23;2~\x1b[24;2~"},
       {S(0x54), S(0x55), S(0x56), S(0x57), S(0x58), S(0x59), S(0x5A), S(0x5B), S(0x5C), S(0x5D),
        S(0x87), S(0x88)}},
      {"Ctrl+F1-F12",
       {"\x1b[1;5P\x1b[1;5Q\x1b[1;5R\x1b[1;5S\x1b[15;5~\x1b[17;5~\x1b[18;5~\x1b[19;5~"
        "\x1b[20;5~\x1b[21;5~\x1b[23;5~\x1b[24;5~"},
       {S(0x5E), S(0x5F), S(0x60), S(0x61), S(0x62), S(0x63), S(0x64), S(0x65), S(0x66), S(0x67),
        S(0x89), S(0x8A)}},
      {"Alt+F1-F12",
       {"\x1b[1;3P\x1b[1;3Q\x1b[1;3R\x1b[1;3S\x1b[15;3~\x1b[17;3~\x1b[18;3~\x1b[19;3~"
        "\x1b[20;3~\x1b[21;3~\x1b[23;3~\x1b[24;3~"},
       {S(0x68), S(0x69), S(0x6A), S(0x6B), S(0x6C), S(0x6D), S(0x6E), S(0x6F), S(0x70), S(0x71),
        S(0x8B), S(0x8C)}},
      {"Ctrl+cursor and editing keys",
       {"\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~"},
       {S(0x8D), S(0x91), S(0x73), S(0x74), S(0x77), S(0x75), S(0x84), S(0x76), S(0x92), S(0x93)}},
      {"Alt+cursor and editing keys",
       {"\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~"},
       {S(0x98), S(0xA0), S(0x9B), S(0x9D), S(0x97), S(0x9F), S(0x99), S(0xA1), S(0xA2), S(0xA3)}},
      {"Shift with a cursor key reports the plain key", {"\x1b[1;2A\x1b[2;2~\x1b[1;2H"},
       {S(0x48), S(0x52), S(0x47)}},
      {"Alt wins over Ctrl, Ctrl over Shift", {"\x1b[1;7A\x1b[1;6D\x1b[1;4P\x1b[1;8C"},
       {S(0x98), S(0x73), S(0x68), S(0x9D)}},
      {"Meta counts as Alt", {"\x1b[1;9A\x1b[3;9~"}, {S(0x98), S(0xA3)}},
      {"modifier 1 is none", {"\x1b[1;1A\x1b[15;1~"}, {S(0x48), S(0x3F)}},
      {"older xterm: modifier after SS3", {"\x1bO5A\x1bO3P\x1bO1;5B"}, {S(0x8D), S(0x68), S(0x91)}},
      {"Shift+Tab", {"\x1b[Z"}, {S(0x0F)}},
  });
}

// The numbers for F13 to F20 skip 27 and 30. They start at Shift+F3 because Shift+F1 and Shift+F2
// arrive as 23 and 24, the very bytes of F11 and F12, and are reported as those.
TEST(KeyDecoder, Vt220AndLinuxConsole) {
  RunCases({
      {"editing keypad", {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~"},
       {S(0x47), S(0x52), S(0x53), S(0x4F), S(0x49), S(0x51)}},
      {"PF1-PF4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {S(0x3B), S(0x3C), S(0x3D), S(0x3E)}},
      {"Linux console F1-F5", {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
       {S(0x3B), S(0x3C), S(0x3D), S(0x3E), S(0x3F)}},
      {"Linux console F6-F12", {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
       {S(0x40), S(0x41), S(0x42), S(0x43), S(0x44), S(0x85), S(0x86)}},
      {"F13-F20 are Shift+F3-F10",
       {"\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~"},
       {S(0x56), S(0x57), S(0x58), S(0x59), S(0x5A), S(0x5B), S(0x5C), S(0x5D)}},
  });
}

// Here the final byte carries the modifier: ^ is Ctrl, $ is Shift and @ is both, where Ctrl wins,
// so 24@ gives Ctrl+F12, 0+8A. A modifier can also meet a number that already implies Shift: 25 is
// Shift+F3, and 25^ becomes Ctrl+F3, 0+60. A doubled ESC at the front makes one Alt key, not an
// Escape followed by the plain key.
TEST(KeyDecoder, Rxvt) {
  RunCases({
      {"F1-F4", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, {S(0x3B), S(0x3C), S(0x3D), S(0x3E)}},
      {"Home and End", {"\x1b[7~\x1b[8~"}, {S(0x47), S(0x4F)}},
      {"Ctrl editing keys", {"\x1b[2^\x1b[3^\x1b[5^\x1b[6^\x1b[7^\x1b[8^"},
       {S(0x92), S(0x93), S(0x84), S(0x76), S(0x77), S(0x75)}},
      {"Shift editing keys", {"\x1b[2$\x1b[3$\x1b[7$"}, {S(0x52), S(0x53), S(0x47)}},
      {"Ctrl and Shift+F keys", {"\x1b[11^\x1b[21^\x1b[23$\x1b[24$\x1b[23^\x1b[24@\x1b[25^"},
       {S(0x5E), S(0x67), S(0x87), S(0x88), S(0x89), S(0x8A), S(0x60)}},
      {"Ctrl+cursor keys", {"\x1bOa\x1bOb\x1bOc\x1bOd"}, {S(0x8D), S(0x91), S(0x74), S(0x73)}},
      {"Shift+cursor keys", {"\x1b[a\x1b[b\x1b[c\x1b[d"}, {S(0x48), S(0x50), S(0x4D), S(0x4B)}},
      {"Alt as an ESC prefix", {"\x1b\x1b[A\x1b\x1b[5~\x1b\x1bOD\x1b\x1b[11~"},
       {S(0x98), S(0x99), S(0x9B), S(0x68)}},
  });
}

// K and F must both give End, 0+4F. These forms carry no number, so the final byte alone decides
// the key.
TEST(KeyDecoder, CtermStyleEmulators) {
  RunCases({
      {"Home, End (K and F), Page Up, Page Down, Insert",
       {"\x1b[H\x1b[K\x1b[F\x1b[V\x1b[U\x1b[@"},
       {S(0x47), S(0x4F), S(0x4F), S(0x49), S(0x51), S(0x52)}},
      {"cursor keys", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {S(0x48), S(0x50), S(0x4D), S(0x4B)}},
  });
}

// st sends these two while its keypad transmit mode is off (as before the
// program switches it on, or in line mode); with parameters, and in every
// other terminal, the same finals keep their meaning.
TEST(KeyDecoder, StWithKeypadTransmitOff) {
  // Whether a parameter is present decides the meaning of P: bare it is Delete, 0+53, with 1;2 it
  // is Shift+F1, 0+54. J with any parameter tested here is dropped. Bare J already counts as
  // Ctrl+End, so an ESC prefix turns it into Alt+End, 0+9F, as Alt wins over Ctrl.
  RunCases({
      {"Delete", {"\x1b[P"}, {S(0x53)}},
      {"Ctrl+End", {"\x1b[J"}, {S(0x75)}},
      {"with Alt as an ESC prefix", {"\x1b\x1b[P\x1b\x1b[J"}, {S(0xA3), S(0x9F)}},
      {"F1 with modifiers stays F1", {"\x1b[1;2P\x1b[1;5P\x1bO2P"}, {S(0x54), S(0x5E), S(0x54)}},
      {"Shift+Home and other erase commands are no keys", {"\x1b[2J\x1b[1;5J"}, {}},
  });
}

// What terminals send with keypad transmit mode on: the cursor keys after
// SS3 (as in the xterm table), and the keypad's keys as the characters on
// them, its Enter as Enter.
TEST(KeyDecoder, ApplicationKeypad) {
  // Most of these finals are the character's code plus 0x40: p is 0x70 for '0' at 0x30, j is 0x6A
  // for '*' at 0x2A, and M is 0x4D for Enter at 13. X for '=' does not fit the pattern and needs
  // an entry of its own. A modifier drops the key instead of falling back to the plain character.
  RunCases({
      {"Enter", {"\x1bOM"}, {C(13)}},
      {"digits", {"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy"},
       {C('0'), C('1'), C('2'), C('3'), C('4'), C('5'), C('6'), C('7'), C('8'), C('9')}},
      {"operators, separator, point and equals",
       {"\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX"},
       {C('*'), C('+'), C(','), C('-'), C('.'), C('/'), C('=')}},
      {"with a modifier no key of the PC's", {"\x1bO2M\x1bO1;5p\x1b\x1bOM"}, {}},
      {"cursor keys", {"\x1bOA\x1bOD\x1bOH\x1bOF"}, {S(0x48), S(0x4B), S(0x47), S(0x4F)}},
  });
}

TEST(KeyDecoder, AltWithLetterOrDigit) {
  // The codes follow the position on the keyboard, not the alphabet: q is 0x10, a is 0x1E, z is
  // 0x2C, and the digit 0 comes last at 0x81. Upper case O stands apart because ESC O also opens
  // the SS3 sequences, so only the timeout can settle that it was Alt+O.
  RunCases({
      {"top row", {Alt("qwertyuiop")},
       {S(0x10), S(0x11), S(0x12), S(0x13), S(0x14), S(0x15), S(0x16), S(0x17), S(0x18), S(0x19)}},
      {"home row", {Alt("asdfghjkl")},
       {S(0x1E), S(0x1F), S(0x20), S(0x21), S(0x22), S(0x23), S(0x24), S(0x25), S(0x26)}},
      {"bottom row", {Alt("zxcvbnm")},
       {S(0x2C), S(0x2D), S(0x2E), S(0x2F), S(0x30), S(0x31), S(0x32)}},
      {"digits", {Alt("1234567890")},
       {S(0x78), S(0x79), S(0x7A), S(0x7B), S(0x7C), S(0x7D), S(0x7E), S(0x7F), S(0x80), S(0x81)}},
      {"minus and equals", {Alt("-=")}, {S(0x82), S(0x83)}},
      {"upper case gives the same code", {Alt("QM")}, {S(0x10), S(0x32)}},
      {"Alt+O: ESC O with nothing after it", {"\x1bO"}, {S(0x18)}},
  });
}

TEST(KeyDecoder, OrdinaryKeys) {
  // The NUL is built with a count because a literal holding only \0 would convert to an empty
  // string and test nothing. The bytes above 127 pass unchanged only because Decode uses the
  // default encoding; under UTF-8 they would be parts of characters.
  RunCases({
      {"characters", {"aZ5 "}, {C('a'), C('Z'), C('5'), C(' ')}},
      {"Enter, Tab, Backspace", {"\r\t\x08"}, {C(13), C(9), C(8)}},
      {"DEL is Backspace", {"\x7f"}, {C(8)}},
      {"Ctrl+C and Ctrl+Z", {"\x03\x1a"}, {C(3), C(26)}},
      {"Ctrl+@ (NUL) is the BIOS's extended key 3", {std::string(1, '\0')}, {S(0x03)}},
      {"bytes above 127 pass", {"\xe9\x80"}, {C(0xE9), C(0x80)}},
  });
}

TEST(KeyDecoder, EscapeKeyAfterTimeout) {
  // An ESC that turns out not to belong to what follows is delivered as 27, and the rest is
  // decoded afresh. Of three ESCs before [A the first is the Escape key, and the other two make
  // Alt+Up, 0+98.
  RunCases({
      {"lone Escape", {"\x1b"}, {C(27)}},
      {"Escape pressed twice, slowly", {"\x1b", "\x1b"}, {C(27), C(27)}},
      {"Escape pressed twice, quickly", {"\x1b\x1b"}, {C(27), C(27)}},
      {"Escape then a key", {"\x1b", "a"}, {C(27), C('a')}},
      {"Escape then Enter, typed ahead", {"\x1b\r"}, {C(27), C(13)}},
      {"Escape then DEL", {"\x1b\x7f"}, {C(27), C(8)}},
      {"Escape before a sequence", {"\x1b\x1b\x1b[A"}, {C(27), S(0x98)}},
      {"Escape then Alt+Q", {"\x1b\x1bq"}, {C(27), S(0x10)}},
      {"Escape, then a sequence later", {"\x1b", "\x1b[B"}, {C(27), S(0x50)}},
  });
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  RunCases({
      {"bracketed paste end marker alone", {"\x1b[201~"}, {}},
      {"device attributes report", {"\x1b[?1;2c"}, {}},
      {"focus in and out", {"\x1b[I\x1b[O"}, {}},
      {"keypad Begin", {"\x1b[E\x1bOE\x1b[G"}, {}},
      {"unknown SS3 key", {"\x1bOz\x1bOW"}, {}},
      {"unknown number", {"\x1b[99~\x1b[16~\x1b[0~"}, {}},
      {"three parameters", {"\x1b[1;2;3A\x1b[27;5;13~"}, {}},
      {"modifier out of range", {"\x1b[1;0A\x1b[1;17A\x1b[1;999A"}, {}},
      {"letter key with a number that is no modifier", {"\x1b[2;5A"}, {}},
      {"intermediate byte", {"\x1b[1 q"}, {}},
      {"Alt with a character that has no code", {Alt(",.")}, {}},
      {"overlong sequence, then a key", {"\x1b[1234567890123456789012345678901234567890~a"}, {C('a')}},
      {"cut short by the timeout", {"\x1b[1;5", "A"}, {C('A')}},
      {"ESC [ alone", {"\x1b["}, {}},
      {"ESC ESC [ alone", {"\x1b\x1b["}, {}},
      {"Linux prefix alone", {"\x1b[["}, {}},
      {"broken off by a control byte", {"\x1b[1\r"}, {C(13)}},
      {"broken off by a new sequence", {"\x1b[1\x1b[A"}, {S(0x48)}},
      {"Linux prefix broken off", {"\x1b[[\x03"}, {C(3)}},
      {"unknown final byte", {"\x1b[N\x1b[1;5M"}, {}},
  });
}

// A terminal left with mouse tracking on reports clicks as ESC [ M and
// three bytes (button, column, row, each plus 32): the report is dropped
// whole, its bytes never keys. A click at column 35 of row 1 is
// ESC [ M SP C !, which would otherwise start System Config.
TEST(KeyDecoder, MouseReportsAreDroppedWhole) {
  RunCases({
      {"click at column 35, row 1", {"\x1b[M C!"}, {}},
      {"clicks at columns 53, 51 and 45", {"\x1b[M U!\x1b[M S!\x1b[M M!"}, {}},
      {"release, then a key", {"\x1b[M#C!u"}, {C('u')}},
      {"columns beyond 95: bytes above 127", {"\x1b[M \xff\xa0x"}, {C('x')}},
      {"any byte belongs to the report", {"\x1b[M\x1b[Aq"}, {C('q')}},
      {"with Alt as an ESC prefix", {"\x1b\x1b[M Cu"}, {}},
      {"cut short by a long pause", {"\x1b[M ", "s"}, {C('s')}},
      {"SGR reports stay dropped", {"\x1b[<0;35;1M\x1b[<0;35;1m"}, {}},
  });
}

// A slow link may deliver an ESC on its own and the rest of its sequence
// later than the escape time: the Escape key is read, and a [ or O that
// comes within the sequence time still opens the sequence. Right must not
// start C, the keypad's Enter not M.
TEST(KeyDecoder, SequencesSplitAfterTheirEscape) {
  RunCases({
      {"Right, normal cursor keys", {"\x1b", "[C"}, {C(27), S(0x4D)}},
      {"Right, application cursor keys", {"\x1b", "OC"}, {C(27), S(0x4D)}},
      {"the keypad's Enter", {"\x1b", "OM"}, {C(27), C(13)}},
      {"F5", {"\x1b", "[15~"}, {C(27), S(0x3F)}},
      {"Ctrl+Left with parameters", {"\x1b", "[1;5D"}, {C(27), S(0x73)}},
      {"a mouse report", {"\x1b", "[M C!"}, {C(27)}},
      {"Escape, then O on its own", {"\x1b", "O"}, {C(27), C('O')}},
      {"Escape, then [ on its own", {"\x1b", "["}, {C(27), C('[')}},
      {"Escape, then a letter: as ever", {"\x1b", "c"}, {C(27), C('c')}},
      {"Escape, then [ after the sequence time", {"\x1b", "", "[C"},
       {C(27), C('['), C('C')}},
      {"Alt+O, then C typed", {"\x1bO", "C"}, {S(0x18), C('C')}},
  });
}

TEST(KeyDecoder, TheWaitForTheNextByte) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;  // as in Decode: a pause after each but the last
    int timeout_ms;
  };
  const Case cases[] = {
      {"nothing open", {"a"}, kNoTimeout},
      {"ESC: Escape or more", {"\x1b"}, kEscapeTimeoutMs},
      {"the Escape key read: a [ or O may follow", {"\x1b", ""}, kSequenceTimeoutMs},
      {"after that, nothing", {"\x1b", "", ""}, kNoTimeout},
      {"ESC [", {"\x1b["}, kSequenceTimeoutMs},
      {"ESC [ and parameters", {"\x1b[1;5"}, kSequenceTimeoutMs},
      {"ESC O: Alt+O or more", {"\x1bO"}, kEscapeTimeoutMs},
      {"ESC O and a parameter", {"\x1bO5"}, kSequenceTimeoutMs},
      {"O after the Escape key", {"\x1b", "O"}, kSequenceTimeoutMs},
      {"inside a mouse report", {"\x1b[M "}, kSequenceTimeoutMs},
      {"inside a paste", {"\x1b[200~abc"}, kPasteIdleTimeoutMs},
      {"a paste ended", {"\x1b[200~abc\x1b[201~"}, kNoTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      if (i > 0) decoder.Expire(keys);
      for (char b : c.chunks[i]) decoder.Feed(static_cast<std::uint8_t>(b), keys);
    }
    EXPECT_EQ(decoder.TimeoutMs(), c.timeout_ms);
  }
}

// 8-bit controls: where the terminal's character set has C1 controls,
// 0x9B is CSI and 0x8F SS3; where it has none (a PC/BBS terminal's code
// page 437), they are characters; in UTF-8 the C1 controls come as their
// characters U+009B and U+008F, and a lone 0x9B is a stray continuation
// byte.
TEST(KeyDecoder, C1Controls) {
  KeyDecoderOptions c1;
  c1.c1_controls = true;
  RunCases({
      {"CSI C is Right", {"\x9b" "C"}, {S(0x4D)}},
      {"CSI with parameters", {"\x9b" "1;5D\x9b" "15~"}, {S(0x73), S(0x3F)}},
      {"SS3 P is F1, SS3 M the keypad's Enter", {"\x8fP\x8fM"}, {S(0x3B), C(13)}},
      {"CSI alone", {"\x9b"}, {}},
      {"SS3 alone is no Alt+O", {"\x8f"}, {}},
      {"a mouse report", {"\x9bM C!"}, {}},
      {"a paste, ended by either form", {"\x9b" "200~usmcq\x9b" "201~x\x1b[200~q\x1b[201~y"},
       {C('x'), C('y')}},
      {"between keys", {"u\x9b" "Aq"}, {C('u'), S(0x48), C('q')}},
  }, c1);
  KeyDecoderOptions latin;
  latin.c1_controls = true;
  latin.characters[0xC5] = 0x8F;  // A with ring, code page 437's 0x8F
  latin.characters[0x9F] = kNoCharacter;
  RunCases({
      {"a character whose code is 0x8F is no SS3", {"\xc5P"}, {C(0x8F), C('P')}},
      {"a byte without a character is dropped", {"\x9fu"}, {C('u')}},
  }, latin);
  RunCases({
      {"no C1 controls: code page 437 characters", {"\x9b" "C\x8f"}, {C(0x9B), C('C'), C(0x8F)}},
  });
  RunCases({
      {"UTF-8: CSI as its character", {"\xc2\x9b" "C\xc2\x8fP"}, {S(0x4D), S(0x3B)}},
      {"UTF-8: a lone 0x9B is a stray continuation", {"\x9b" "A"}, {C('A')}},
  }, KeyDecoderOptions{InputEncoding::kUtf8, SameBytes(), false, false});
}

// A paste is not typing: what comes between ESC [ 200 ~ and ESC [ 201 ~ is
// dropped, escape sequences and hot letters alike. A paste whose end
// marker was lost ends once no byte came for the paste's idle time.
TEST(KeyDecoder, BracketedPastesAreDropped) {
  RunCases({
      {"a paste, then a key", {"\x1b[200~usmcq\r\x1b[201~u"}, {C('u')}},
      {"keys around it", {"a\x1b[200~xyz\x1b[201~b"}, {C('a'), C('b')}},
      {"sequences inside", {"\x1b[200~\x1b[A\x1bOPq\x1b\x1b[M C!\x1b[201~"}, {}},
      {"near end markers inside", {"\x1b[200~\x1b[201x\x1b[20\x1b\x1b[201~z"}, {C('z')}},
      {"a start marker inside", {"\x1b[200~\x1b[200~u\x1b[201~m"}, {C('m')}},
      {"UTF-8 inside", {"\x1b[200~\xc3\xa9\xe2\x95\x1b[201~s"}, {C('s')}},
      {"end marker lost: the idle time ends it", {"\x1b[200~uuu", "m"}, {C('m')}},
      {"a late end marker is dropped", {"\x1b[200~abc", "\x1b[201~u"}, {C('u')}},
      {"the marker split after its ESC", {"\x1b", "[200~qq\x1b[201~c"}, {C(27), C('c')}},
  });
}

// PuTTY sends a Ctrl+arrow as the other cursor-key mode's arrow: with the
// application mode the program sets, ESC [ A-D. Once the terminal has
// shown that it honours the mode (an ESC O arrow came), ESC [ A-D is Ctrl
// with the arrow; before that, and where the program has not set the mode,
// it is the plain arrow it is everywhere else.
TEST(KeyDecoder, PuttysCtrlArrowsInApplicationCursorMode) {
  KeyDecoderOptions application;
  application.application_cursor_keys = true;
  RunCases({
      {"before any ESC O arrow", {"\x1b[D\x1b[C"}, {S(0x4B), S(0x4D)}},
      {"after an ESC O arrow", {"\x1bOD\x1b[D\x1b[C\x1b[A\x1b[B"},
       {S(0x4B), S(0x73), S(0x74), S(0x8D), S(0x91)}},
      {"xterm's Ctrl+arrows as ever", {"\x1bOD\x1b[1;5D\x1b[1;5C"}, {S(0x4B), S(0x73), S(0x74)}},
      {"other keys after ESC [ as ever", {"\x1bOA\x1b[H\x1b[F\x1b[1~\x1b[Z\x1b[1;2D"},
       {S(0x48), S(0x47), S(0x4F), S(0x47), S(0x0F), S(0x4B)}},
      {"Alt with it: Alt wins", {"\x1bOC\x1b\x1b[D"}, {S(0x4D), S(0x9B)}},
      {"rxvt's Ctrl+arrows show no mode", {"\x1bOd\x1b[D"}, {S(0x73), S(0x4B)}},
      {"the keypad shows no mode", {"\x1bOM\x1bOH\x1b[D"}, {C(13), S(0x47), S(0x4B)}},
      {"split after its ESC", {"\x1bOB", "\x1b", "[D"}, {S(0x50), C(27), S(0x73)}},
  }, application);
  RunCases({
      {"the mode not set", {"\x1bOD\x1b[D\x1b[C"}, {S(0x4B), S(0x4B), S(0x4D)}},
  });
}

// After the terminal was handed over (its key modes off meanwhile), an
// arrow in the normal form is plain until an ESC O arrow shows the mode again.
TEST(KeyDecoder, ForgettingTheCursorMode) {
  KeyDecoderOptions application;
  application.application_cursor_keys = true;
  KeyDecoder decoder(application);
  std::vector<Key> keys;
  const auto feed = [&](std::string_view bytes) {
    for (char b : bytes) decoder.Feed(static_cast<std::uint8_t>(b), keys);
  };
  feed("\x1bOD\x1b[D");
  decoder.ForgetCursorMode();
  feed("\x1b[D\x1bOC\x1b[D");
  EXPECT_EQ(keys, (std::vector<Key>{S(0x4B), S(0x73), S(0x4B), S(0x4D), S(0x73)}));
}

TEST(KeyDecoder, TypeAheadStaysInOrder) {
  // All bytes come as one chunk, so each sequence has to be closed by its own final byte, with no
  // help from the timeout.
  RunCases({
      {"characters and sequences", {"ab\x1b[Ac\x1bOP\x1bqz\x1b[6~\r"},
       {C('a'), C('b'), S(0x48), C('c'), S(0x3B), S(0x10), C('z'), S(0x51), C(13)}},
  });
}

// On a UTF-8 terminal a character beyond ASCII is one key with its code
// page 437 code.
TEST(KeyDecoder, Utf8CharactersBecomeCodePage437) {
  struct Utf8Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<Key> keys;
  };
  // The literal with \xa4 is split before the b, which would otherwise be read as a further hex
  // digit of the escape. The overlong forms would decode to 'i' (0x69) and to the accented letter
  // 0xE9 if they were accepted. The euro sign is dropped without a substitute character.
  const Utf8Case cases[] = {
      {"accented letters", {"\xc3\xa9\xc3\x9c"}, {C(0x82), C(0x9A)}},
      {"pound sign and box drawing", {"\xc2\xa3\xe2\x95\x90"}, {C(0x9C), C(0xCD)}},
      {"with ASCII around", {"a\xc3\xa4" "b"}, {C('a'), C(0x84), C('b')}},
      {"no such character in code page 437", {"\xe2\x82\xac\xf0\x9f\x98\x80x"}, {C('x')}},
      {"overlong form", {"\xc1\xa9\xe0\x83\xa9"}, {}},
      {"stray continuation bytes", {"\xa9\x80z"}, {C('z')}},
      {"broken off by ASCII", {"\xc3q"}, {C('q')}},
      {"broken off by an escape sequence", {"\xe2\x95\x1b[A"}, {S(0x48)}},
      {"cut short by the timeout", {"\xe2\x95", "\x90"}, {}},
      {"Alt with an accented letter", {"\x1b\xc3\xa9"}, {C(27), C(0x82)}},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Decode cannot be reused here, since it builds its decoder with the default encoding.
    KeyDecoder decoder(InputEncoding::kUtf8);
    std::vector<Key> keys;
    for (const std::string& chunk : c.chunks) {
      for (char b : chunk) decoder.Feed(static_cast<std::uint8_t>(b), keys);
      // The timeout discards a half-received character. In the case split after \xe2\x95 the late
      // \x90 is then a stray continuation byte, so neither part delivers anything.
      decoder.Expire(keys);
    }
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(KeyDecoder, PartialOnlyWhileASequenceIsOpen) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  EXPECT_FALSE(decoder.partial());
  decoder.Feed(kEscape, keys);
  // A lone ESC may be the Escape key or the start of a sequence, so it is held back until more
  // bytes or the timeout decide.
  EXPECT_TRUE(decoder.partial());
  decoder.Feed('[', keys);
  decoder.Feed('1', keys);
  EXPECT_TRUE(decoder.partial());
  EXPECT_TRUE(keys.empty());
  // The final byte completes Home, 0+47, at once; Expire is not called in this test.
  decoder.Feed('~', keys);
  EXPECT_FALSE(decoder.partial());
  EXPECT_EQ(keys, std::vector<Key>{S(0x47)});
}

// Whatever comes in, the decoder never delivers a character 0 (which the
// key read would take for the start of an extended key) and never stays
// stuck inside a sequence once the timeout has passed.
TEST(KeyDecoder, RandomInputKeepsTheInvariants) {
  // The fixed seed makes a failure repeatable with the same standard library. The distributions
  // may map the generator's numbers differently in another one.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> pick(0, 15);
  // Purely random bytes would seldom form a sequence, so this set favours the bytes that open,
  // continue and end one.
  const std::string_view seeds = "\x1b[O;0123456789~^$@ABCDPQRSa~";
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (int i = 0; i < 200000; ++i) {
    // Of the 16 values, 0 to 9 take a byte from the set above and 10 to 15 take any byte at all.
    // 15 also lets the timeout pass after its byte, about once in 16 steps, so sequences are cut
    // at arbitrary places.
    const int p = pick(random);
    const std::uint8_t b = p < 10 ? static_cast<std::uint8_t>(seeds[static_cast<std::size_t>(byte(random)) % seeds.size()])
                                  : static_cast<std::uint8_t>(byte(random));
    decoder.Feed(b, keys);
    if (p == 15) {
      decoder.Expire(keys);
      ASSERT_FALSE(decoder.partial());
    }
  }
  // The two loops together demand a code other than 0 for both kinds of key. A NUL byte among the
  // random input must therefore have arrived as extended key 3.
  for (const Key& k : keys) ASSERT_FALSE(!k.extended && k.code == 0);
  for (const Key& k : keys) ASSERT_FALSE(k.extended && k.code == 0);
}

}  // namespace
// clang-format on
}  // namespace console
