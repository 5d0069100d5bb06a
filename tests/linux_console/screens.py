"""What the console shows against what the program's model shows: the
golden screens of tests/quickkeys/launcher/golden (the format of
tests/support/golden_screen.h), the VGA colours of the emulated DAC at
each fade level, and the report a failing case prints."""

from vga import COLUMNS, ROWS

GRIDS = ("text", "foreground", "background")
UNCHECKED = "."
BLANK = " "

# Code page 437's glyphs of the control codes, which Python's codec
# decodes as controls; the rest of the code page it decodes as glyphs.
_CONTROL_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
_DELETE_GLYPH = "⌂"


def glyph_of(byte):
    if byte < 0x20:
        return _CONTROL_GLYPHS[byte]
    if byte == 0x7F:
        return _DELETE_GLYPH
    return bytes([byte]).decode("cp437")


class Golden:
    """Rows and columns are 1-based; a colour is None where unchecked."""

    def __init__(self, path):
        self.name = path
        grids = {}
        current = None
        with open(path, encoding="utf-8") as f:
            for line in f.read().splitlines():
                if line.startswith("#"):
                    continue
                if line in GRIDS:
                    current = grids.setdefault(line, [])
                    continue
                if current is None or not (line.startswith("|") and line.endswith("|")):
                    raise ValueError(f"{path}: unexpected line {line!r}")
                row = line[1:-1]
                if len(row) != COLUMNS:
                    raise ValueError(f"{path}: a row of {len(row)} cells")
                current.append(row)
        if sorted(grids) != sorted(GRIDS) or any(len(g) != ROWS for g in grids.values()):
            raise ValueError(f"{path}: not three grids of {ROWS} rows")
        self._grids = grids

    def glyph(self, column, row):
        return self._grids["text"][row - 1][column - 1]

    def foreground(self, column, row):
        return _colour(self._grids["foreground"][row - 1][column - 1])

    def background(self, column, row):
        return _colour(self._grids["background"][row - 1][column - 1])


def _colour(digit):
    return None if digit == UNCHECKED else int(digit, 16)


def shows_text(snapshot, golden):
    return all(
        glyph_of(snapshot.glyph(c, r)) == golden.glyph(c, r)
        for r in range(1, ROWS + 1)
        for c in range(1, COLUMNS + 1)
    )


def shows_part_of(snapshot, golden):
    """Each cell shows its glyph of golden or a blank, and one at least is
    no blank: golden's text, all of it or what a fade has left of it."""
    some = False
    for row in range(1, ROWS + 1):
        for column in range(1, COLUMNS + 1):
            glyph = glyph_of(snapshot.glyph(column, row))
            if glyph == BLANK:
                continue
            if glyph != golden.glyph(column, row):
                return False
            some = True
    return some


def changes(snapshot, reference):
    """Each cell whose glyph or attribute byte differs from reference's."""
    found = []
    for row in range(1, ROWS + 1):
        for column in range(1, COLUMNS + 1):
            now = (snapshot.glyph(column, row), snapshot.attribute(column, row))
            then = (reference.glyph(column, row), reference.attribute(column, row))
            if now != then:
                found.append(
                    f"column {column}, row {row}: {glyph_of(now[0])!r} {now[1]:#04x}, "
                    f"settled {glyph_of(then[0])!r} {then[1]:#04x}"
                )
    return found


def differences(snapshot, golden):
    """Each cell that differs from the golden screen: every glyph, every
    background given, and every foreground given of a cell that is no
    blank (a blank's foreground shows nowhere). The attribute byte's top
    bit (blink) is part of the background."""
    found = []
    for row in range(1, ROWS + 1):
        for column in range(1, COLUMNS + 1):
            glyph = glyph_of(snapshot.glyph(column, row))
            attribute = snapshot.attribute(column, row)
            foreground, background = attribute & 0x0F, attribute >> 4
            want_glyph = golden.glyph(column, row)
            want_fg = golden.foreground(column, row)
            want_bg = golden.background(column, row)
            where = f"column {column}, row {row}"
            if glyph != want_glyph:
                found.append(f"{where}: {glyph!r}, expected {want_glyph!r}")
            if want_fg is not None and glyph != BLANK and foreground != want_fg:
                found.append(
                    f"{where} {glyph!r}: attribute {attribute:#04x}, foreground {foreground:X}, "
                    f"expected {want_fg:X}"
                )
            if want_bg is not None and background != want_bg:
                found.append(
                    f"{where} {glyph!r}: attribute {attribute:#04x}, background {background:X}, "
                    f"expected {want_bg:X}"
                )
    return found


# The emulated VGA colour table at start: text colour 0-15 is shown
# through register 0-5, 20, 7 or 56-63; register i holds the EGA colour of
# its bits (0 blue, 1 green, 2 red at two thirds; 3 blue, 4 green, 5 red
# at one third), 6 bits a component.
TEXT_COLOUR_REGISTER = (0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63)
TWO_THIRDS = 42
ONE_THIRD = 21
FULL_LEVEL = 63


def emulated_default(register):
    def level(strong_bit, weak_bit):
        return (register >> strong_bit & 1) * TWO_THIRDS + (register >> weak_bit & 1) * ONE_THIRD

    return (level(2, 5), level(1, 4), level(0, 3))


def emulated_colours(level):
    """Text colours 0-15 with every register at level * saved / 63,
    truncated, component by component, the saved ones the defaults."""
    return [
        tuple(level * v // FULL_LEVEL for v in emulated_default(TEXT_COLOUR_REGISTER[c]))
        for c in range(16)
    ]


EMULATED_LEVELS = [emulated_colours(level) for level in range(FULL_LEVEL + 1)]

# The kernel's default console palette (drivers/tty/vt), red, green and
# blue of ANSI colours 0-15 in 8 bits; vgacon writes them to the DAC
# entries of the VGA colours, 6 bits each.
_KERNEL_RED = (0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF)
_KERNEL_GREEN = (0x00, 0x00, 0xAA, 0x55, 0x00, 0x00, 0xAA, 0xAA, 0x55, 0x55, 0xFF, 0xFF, 0x55, 0x55, 0xFF, 0xFF)
_KERNEL_BLUE = (0x00, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0x55, 0xFF, 0xFF, 0xFF, 0xFF)
_ANSI_OF_VGA = (0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15)
KERNEL_DEFAULT = [
    (_KERNEL_RED[a] >> 2, _KERNEL_GREEN[a] >> 2, _KERNEL_BLUE[a] >> 2) for a in _ANSI_OF_VGA
]


def level_of(snapshot):
    """The fade level whose emulated colours the console shows, or None."""
    for level, colours in enumerate(EMULATED_LEVELS):
        if snapshot.colours == colours:
            return level
    return None


def report(snapshot, title):
    """The screen as read (text, then the attribute bytes' foreground and
    background as in the golden files), the cursor and the palette."""
    lines = [f"--- {title}", "text"]
    for row in range(1, ROWS + 1):
        lines.append("|" + "".join(glyph_of(snapshot.glyph(c, row)) for c in range(1, COLUMNS + 1)) + "|")
    for name, shift in (("foreground", 0), ("background", 4)):
        lines.append(name)
        for row in range(1, ROWS + 1):
            digits = "".join(f"{snapshot.attribute(c, row) >> shift & 0x0F:X}" for c in range(1, COLUMNS + 1))
            lines.append("|" + digits + "|")
    position = snapshot.cursor_position()
    where = f"column {position[0]}, row {position[1]}" if position else "off the screen"
    lines.append(
        f"cursor {'shown' if snapshot.cursor_shown else 'hidden'} at {where}; "
        f"start address {snapshot.start}"
    )
    level = level_of(snapshot)
    lines.append(
        "palette: " + (f"the emulated DAC at level {level}" if level is not None else "no level of the emulated DAC")
        + (", the kernel's default" if snapshot.colours == KERNEL_DEFAULT else "")
    )
    for colour in range(16):
        red, green, blue = snapshot.colours[colour]
        want = EMULATED_LEVELS[FULL_LEVEL][colour]
        lines.append(
            f"  colour {colour:2}: attribute register {snapshot.ac[colour]:#04x} -> DAC {snapshot.dac_index[colour]:2}"
            f" = {red:2} {green:2} {blue:2}   (full level {want[0]:2} {want[1]:2} {want[2]:2})"
        )
    return "\n".join(lines)
