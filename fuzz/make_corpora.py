#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora, fuzz/<folder>/<target>/corpus/.

Every seed it makes is named seed-*; it removes the seed-* files it no
longer makes and leaves every other file alone. An input kept by hand stays
until it is removed by hand: a minimised crash (crash-*), or
ssconvert-saved, the spreadsheet boards below exported by bbslist and saved
again by gnumeric's ssconvert as the spreadsheet test saves them. Run it
from anywhere after a change to the key decoder's tables, the sample
board, the golden listings or the launcher's coded texts, and commit what
changed:

    python3 fuzz/make_corpora.py

Seeds are kept small (a few KB at most): they show the fuzzer each form of
input once, and it combines them.

The inputs each target reads (see the comment at the top of each target):
  key_decoder        keyboard bytes; 0xFF is a timeout, 0xFF 0xFF a 0xFF byte
  record_blocks      a byte choosing the block size, then BBSLIST.DAT
  listing_writer     a byte choosing form and blocks, then BBSLIST.DAT
  line_reader        a byte choosing the block size, then HEADER.TXT
  text_lines         a text read line by line from a descriptor
  list_text          the board list as text
  board_text         a byte choosing the ANSI listing, a split byte, then
                     HEADER.TXT
  terminal_renderer  a depth byte, two size bytes, then screen operations
  coded_writer       calls: a header byte (mode, length) and the text
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
FUZZ = ROOT / "fuzz"
BOARD = ROOT / "samples" / "board"
GOLDEN = ROOT / "tests" / "bbslistc" / "golden"

ESC = b"\x1b"
TIMEOUT = b"\xff"  # the key decoder target's timeout marker
RECORD_SIZE = 243


def write_corpus(folder, seeds):
    corpus = FUZZ / folder / "corpus"
    corpus.mkdir(parents=True, exist_ok=True)
    names = {f"seed-{name}" for name in seeds}
    for old in corpus.glob("seed-*"):
        if old.name not in names:
            old.unlink()
    for name, data in seeds.items():
        assert len(data) <= 4096, f"{folder}: seed {name} has {len(data)} bytes"
        (corpus / f"seed-{name}").write_bytes(data)


def c_string(literal):
    """The bytes of a C++ string literal's body (\\xHH, \\\\, \\", \\t, \\r, \\n)."""
    escapes = {"\\": b"\\", '"': b'"', "t": b"\t", "r": b"\r", "n": b"\n", "e": ESC}
    out = bytearray()
    i = 0
    while i < len(literal):
        ch = literal[i]
        if ch == "\\":
            nxt = literal[i + 1]
            if nxt == "x":
                out.append(int(literal[i + 2 : i + 4], 16))
                i += 4
                continue
            out += escapes[nxt]
            i += 2
            continue
        out += ch.encode("latin-1")
        i += 1
    return bytes(out)


# --- key decoder -----------------------------------------------------------


def key_decoder_table_sequences():
    """The sequences of the decoder's tables, without their ESC."""
    source = (ROOT / "console" / "input" / "key_decoder.cpp").read_text()
    entries = re.findall(r'\{"([^"]+)", (?:PcKey::\w+|k\w+|\'.\')', source)
    assert len(entries) > 50, "the key decoder's tables were not found"
    return [c_string(e) for e in entries]


def key_decoder_seeds():
    table = key_decoder_table_sequences()
    seeds = {
        "table-csi": b"".join(ESC + s for s in table if s.startswith(b"[")) + TIMEOUT,
        "table-ss3": b"".join(ESC + s for s in table if s.startswith(b"O")) + TIMEOUT,
    }
    # xterm's modifier parameter on cursor, function and editing keys, and
    # the older SS3 form with the modifier alone.
    seeds["modifiers"] = (
        b"".join(ESC + b"[1;" + str(m).encode() + k for m in range(2, 17) for k in (b"A", b"P"))
        + ESC + b"[15;5~" + ESC + b"[3;2~" + ESC + b"[6;8~" + ESC + b"[24;16~"
        + ESC + b"O5P" + ESC + b"O2A" + ESC + b"[;5H" + ESC + b"[1;17A" + ESC + b"[1;0B"
        + TIMEOUT
    )
    # rxvt's endings for a modified key: $ Shift, ^ Ctrl, @ Ctrl+Shift.
    seeds["rxvt-endings"] = (
        b"".join(ESC + b"[" + n + e for n in (b"2", b"3", b"5", b"11", b"23") for e in (b"$", b"^", b"@"))
        + ESC + b"[$" + ESC + b"[Oa" + TIMEOUT
    )
    # Alt with characters; ESC ESC as the Alt prefix of a sequence; ESC O
    # and a lone ESC ended by a timeout.
    seeds["alt-and-escape"] = (
        ESC + b"a" + ESC + b"Z" + ESC + b"1" + ESC + b"=" + ESC + b"~" + ESC + b"\x01"
        + ESC + ESC + b"[A" + ESC + ESC + b"[15;5~" + ESC + ESC + b"OP" + ESC + ESC + ESC
        + TIMEOUT + ESC + b"O" + TIMEOUT + ESC + TIMEOUT + ESC + b"[" + TIMEOUT
    )
    # Every byte outside a sequence; the byte 0xFF itself written twice.
    seeds["bytes"] = bytes(range(0, 0xFF)) + b"\xff\xff" + TIMEOUT
    # UTF-8: two, three and four bytes, a character code page 437 lacks,
    # overlong forms, a surrogate, stray continuation and broken characters.
    seeds["utf8"] = (
        "é░═╬ß€😀".encode() + b"\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\x80\xbf\xc3\xe2\x95a\xf4\x90\x80\x80"
        + TIMEOUT
    )
    # A sequence too long for the decoder's buffer, and parameters no key
    # sends (private markers, three numbers, sub-parameters).
    seeds["overlong-and-odd"] = (
        ESC + b"[" + b"1;" * 12 + b"5A" + ESC + b"[?1;2c" + ESC + b"[1;2;3~" + ESC + b"[1:5A"
        + ESC + b"[[Z" + ESC + b"[ A" + ESC + b"[1\x01A" + TIMEOUT
    )
    # What terminals send besides keys: mouse reports (X10 and SGR),
    # bracketed paste, focus events, and C1 controls (8-bit CSI and SS3,
    # raw and as UTF-8).
    seeds["mouse-paste-c1"] = (
        ESC + b"[M !!" + ESC + b"[M#\x7f\x80" + ESC + b"[<0;10;5M" + ESC + b"[<0;10;5m"
        + ESC + b"[<64;200;100M" + ESC + b"[200~pasted\r\ntext" + ESC + b"[201~"
        + ESC + b"[I" + ESC + b"[O" + b"\x9bA\x9b15;5~\x8fP\xc2\x9bB\xc2\x8fQ" + TIMEOUT
    )
    # Application cursor keys shown by an SS3 arrow, then arrows in the
    # other form (PuTTY's Ctrl+arrows).
    seeds["application-cursor-keys"] = (
        ESC + b"OA" + ESC + b"[A" + ESC + b"[D" + ESC + b"OD" + ESC + b"[1;5C" + TIMEOUT
    )
    return seeds


# --- the list compiler and the board list tool -----------------------------


def damaged_record():
    """A record whose every byte is 0xFF: each length byte past its room."""
    return b"\xff" * RECORD_SIZE


def record_blocks_seeds():
    dat = (BOARD / "BBSLIST.DAT").read_bytes()
    assert len(dat) % RECORD_SIZE == 0
    return {
        "sample-board": b"\x00" + dat,
        "sample-board-blocks-of-3": b"\x02" + dat,
        "sample-board-and-a-remainder": b"\x01" + dat + dat[:100],
        "one-empty-record": b"\x00" + bytes(RECORD_SIZE),
        "one-damaged-record": b"\x03" + damaged_record(),
    }


def listing_writer_seeds():
    dat = (BOARD / "BBSLIST.DAT").read_bytes()
    # The first byte: bit 0 the form (ANSI), bits 1-3 the block size, the
    # high four bits the records handed over at a time.
    return {
        "sample-board-plain": b"\x00" + dat,
        "sample-board-ansi": b"\x01" + dat,
        "sample-board-ansi-small-blocks-two-at-a-time": b"\x13" + dat,
        "sample-board-plain-blocks-of-1": b"\x02" + dat,
        "empty-and-damaged-records-ansi": b"\x07" + bytes(RECORD_SIZE) + damaged_record(),
        "no-records-ansi": b"\x01",
    }


def board_texts():
    """The text files of the sample board and the golden listings."""
    texts = {
        "header": (BOARD / "HEADER.TXT").read_bytes(),
        "footer": (BOARD / "FOOTER.TXT").read_bytes(),
    }
    for golden in sorted(GOLDEN.glob("*.ans")):
        texts[f"listing-{golden.stem}"] = golden.read_bytes()
    return texts


def line_reader_seeds():
    seeds = {}
    for i, (name, text) in enumerate(board_texts().items()):
        seeds[name] = bytes([i % 8]) + text
    # Ctrl-Z ends the text; lone CRs, LF alone, a line past 255 characters.
    seeds["odd-line-ends"] = (
        b"\x04one\rtwo\r\n\nthree\r\r\n" + b"x" * 300 + b"\r\n" + b"last\x1aafter the end"
    )
    return seeds


def board_text_seeds():
    seeds = {}
    for name, text in board_texts().items():
        # ANSI for the texts with escape sequences, split in their middle.
        ansi = 1 if ESC in text else 0
        seeds[name] = bytes([ansi, len(text) // 2 % 256]) + text
    # Cursor moves forward, back, to a column and a position, save and
    # restore, tabs and backspaces past the 80 columns; LF alone; a line
    # past 255 characters; Ctrl-Z ending the text.
    seeds["moves-and-line-ends"] = (
        b"\x01\x10" + b"\tx" * 12 + b"\r\n" + ESC + b"[70C" + ESC + b"[20D" + ESC + b"[s"
        + b"y" * 30 + ESC + b"[u" + ESC + b"[1;79H" + b"zz\b\b" + ESC + b"[75G" + b"abcdefgh"
        + ESC + b"[K\n" + b"w" * 300 + b"\rshort\x1aafter the end"
    )
    return seeds


# Boards with what spreadsheets quote, escapes and code page 437
# characters, as the spreadsheet test writes them.
HEADER = b"BoardName\tPlusO\tNumber\tInfo\tAddedBy\n"
SPREADSHEET_BOARDS = HEADER + (
    "The \"Best\" BBS\tyes\t+1 555 0100\tsay \"hi\" at the prompt\tsysop\n"
    "\"\"\"Quoted\"\" from the start\"\tno\t+44 555 0199\t\"\"\"\"\tkestrel\n"
    "\\e[1;36mNeon\\e[0m\t\t+1 555 0177\ttabs\\there, C:\\\\BBS\tmara of hl\n"
    "\u2554\u2550\u2557 Box \u00c7\u00fc\u00e9\t\u2591\u2592\u2593\t+1 555 0142\t"
    "caf\u00e9 \u00bd price, \u03a3 of all\t\\x01 start\n"
).encode()


def list_texts():
    return {
        "sample-board": (BOARD / "bbslist.tsv").read_bytes(),
        "spreadsheet-boards": SPREADSHEET_BOARDS,
        "crlf-bom-quoted": b"\xef\xbb\xbf" + HEADER.replace(b"\n", b"\r\n")
        + b"\"b\"\t\"\"\"p\"\"\"\tn\t\"\"\ta\r\n"
        + b"A" * 40 + b"\t" + b"B" * 36 + b"\t" + b"C" * 51 + b"\t" + b"D" * 75 + b"\t" + b"E" * 36,
        "errors": b"BoardName\n" + HEADER
        + b"b\\q\tp\tn\ti\ta\nb\tp\tn\ti\nb\tp\tn\ti\ta\tx\nb\tp\t\"n\ti\ta\nb\tp\t\x1b[0m\ti\ta\xe9\n"
        + "b\tp\tn\t\u20ac 5\ta\n".encode() + b"\\x\\xZZ\\x7f\t\t\t\t\n",
    }


def list_text_seeds():
    return list_texts()


def text_lines_seeds():
    # The first byte of a text sets how often the target repeats it.
    seeds = dict(list_texts())
    seeds["not-utf8"] = b"\x00board\xe9\tline\r\n\xff\xfe"
    seeds["long-line-crlf"] = b"\x04" + b"y" * 1000 + b"\r\n\r\n\n"
    return seeds


# --- the terminal renderer -------------------------------------------------

PUT, FG, BG, ATTR, MOVE, CLEAR, CLEAR_EOL, REGISTER, RESIZE, INVALIDATE, CURSOR, RENDER = (
    0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
RENDER_PLACED = RENDER | 0x10


def put(text):
    return b"".join(bytes([PUT, c]) for c in text)


def terminal_renderer_seeds():
    # Depth (0 true colour, 1 256 colours, 2 16 colours, 3 the Linux
    # console), then columns and rows as offsets (78 and 24: 80 x 25), then
    # the operations before the first clear.
    body = (
        put(b"Hello") + bytes([FG, 14, BG, 1]) + put(b"\xc9\xcd\xbb \xb0\xb1\xb2\xdb")
        + bytes([MOVE, 70, 25]) + put(b"corner") + bytes([RENDER_PLACED])
        + bytes([MOVE, 10, 5, CLEAR_EOL, ATTR, 0x8F]) + put(b"blink") + bytes([RENDER])
        + bytes([REGISTER, 1, 63, 0, 32, REGISTER, 14, 10, 20, 30]) + bytes([RENDER])
        + bytes([CURSOR, 0, RENDER, CURSOR, 1, RENDER_PLACED])
    )
    seeds = {
        "true-colour-80x25": bytes([0, 78, 24, 0]) + body,
        "256-colours-stream-first": bytes([1, 78, 24, 3]) + put(b"ab") + bytes([RENDER]) + body,
        "16-colours-resized": bytes([2, 38, 9, 0]) + body
        + bytes([RESIZE, 100, 40, RENDER, RESIZE, 38, 9, RENDER])
        + bytes([INVALIDATE, 0, 3, 9, 12, 16, RENDER_PLACED]) + bytes([CLEAR, RENDER]),
        "linux-console-palette": bytes([3, 78, 24, 0]) + body
        + b"".join(bytes([REGISTER, i, 63 - i, i, 32]) for i in range(0, 64, 7))
        + bytes([ATTR, 0x1E]) + put(b"bright") + bytes([RENDER_PLACED]),
        "every-attribute": bytes([0, 10, 4, 0])
        + b"".join(bytes([ATTR, a, PUT, 0x41 + a % 26]) for a in range(256)) + bytes([RENDER]),
    }
    return seeds


# --- the colour-code writer ------------------------------------------------

WRITE, WRITE_LN, EXEC, CENTRE = 0, 1, 2, 3
MAX_CALL_TEXT = 0x3F


def call(mode, text):
    assert len(text) <= MAX_CALL_TEXT
    return bytes([mode << 6 | len(text)]) + text


def centre(text, width):
    return bytes([CENTRE << 6]) + width.to_bytes(2, "little", signed=True) + bytes([len(text)]) + text


def write_lines(text):
    """The lines of a text (CR LF ends) as calls of at most 63 bytes."""
    out = b""
    for line in text.split(b"\r\n"):
        while len(line) > MAX_CALL_TEXT:
            out += call(WRITE, line[:MAX_CALL_TEXT])
            line = line[MAX_CALL_TEXT:]
        out += call(WRITE_LN, line)
    return out


def launcher_coded_texts():
    """The coded strings of the launcher's screens, as their headers have them."""
    texts = []
    for header in sorted((ROOT / "quickkeys" / "launcher").glob("*.h")):
        for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', header.read_text()):
            if "`" in literal:
                texts.append(c_string(literal))
    assert texts, "the launcher's coded texts were not found"
    return texts


def coded_writer_seeds():
    texts = launcher_coded_texts()
    seeds = {
        "launcher-screens": b"".join(
            call(WRITE_LN, t[:MAX_CALL_TEXT]) + centre(t, 80) for t in texts
        ) + call(WRITE, b"`r0`c`r4") + call(WRITE, b"`\\\x0c\x09x\x09`"),
        "ansi-commands": b"".join(
            call(EXEC, s) for s in (b"[2J", b"[1;31;44m", b"[0m", b"[s", b"[10;5H", b"[u", b"[K",
                                    b"[3A", b"[2B", b"[5C", b"[4D", b"[H", b"[f", b"[7;1m", b"[k")
        ) + call(WRITE, b"\x1b[1;3") + call(WRITE, b"3mgreen\x1b[0m\x1b[12\r"),
        "centring": centre(b"`%Title`1 here", 40) + centre(b"`r", 10) + centre(b"`R9x", -3)
        + centre(b"x" * 90, 80) + centre(b"", 32767),
    }
    for name, text in board_texts().items():
        if name.startswith("listing-") and not name.endswith("ansi"):
            continue  # the ANSI listings hold the plain ones' text
        seeds[name] = write_lines(text)
    return seeds


def main():
    write_corpus("console/input/key_decoder", key_decoder_seeds())
    write_corpus("board/record_blocks", record_blocks_seeds())
    write_corpus("bbslistc/listing_writer", listing_writer_seeds())
    write_corpus("bbslistc/line_reader", line_reader_seeds())
    write_corpus("bbslist/text_lines", text_lines_seeds())
    write_corpus("bbslist/list_text", list_text_seeds())
    write_corpus("bbslist/board_text", board_text_seeds())
    write_corpus("console/render/terminal_renderer", terminal_renderer_seeds())
    write_corpus("quickkeys/coded_text/coded_writer", coded_writer_seeds())


if __name__ == "__main__":
    main()
