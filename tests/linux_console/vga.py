"""What the VGA shows, read from a paused machine: the text buffer at
0xB8000 from the CRTC's start address, the cursor, and the colours (the
attribute controller's 16 palette registers and the DAC entries they
point at), all through port I/O as the kernel's vgacon programs them.
Every register read is put back as it was, so the guest goes on as if
nothing had looked."""

from dataclasses import dataclass

COLUMNS = 80
ROWS = 25
CELLS = COLUMNS * ROWS
TEXT_BUFFER = 0xB8000
BYTES_PER_CELL = 2

# CRT controller: index and data ports, the registers read.
CRTC_INDEX = 0x3D4
CRTC_DATA = 0x3D5
CURSOR_START = 0x0A
CURSOR_END = 0x0B
START_HIGH = 0x0C
START_LOW = 0x0D
CURSOR_HIGH = 0x0E
CURSOR_LOW = 0x0F
CURSOR_DISABLE = 0x20  # in the cursor start register
CURSOR_LINE_MASK = 0x1F

# Attribute controller: reading input status 1 sets its flip-flop to
# "index"; an index written with PAS (palette address source) set keeps
# the display on; the data is read at 0x3C1.
INPUT_STATUS_1 = 0x3DA
AC_WRITE = 0x3C0
AC_READ = 0x3C1
AC_PAS = 0x20
AC_PALETTE_REGISTERS = 16
AC_MODE_CONTROL = 0x10
AC_COLOUR_SELECT = 0x14
MODE_P54S = 0x80  # colour select bits 1-0 give DAC index bits 5-4

# DAC: a read index written at 0x3C7, then red, green and blue (6 bits
# each) read at 0x3C9; the kernel never reads it, and its write index is
# kept apart.
DAC_READ_INDEX = 0x3C7
DAC_DATA = 0x3C9


@dataclass
class Snapshot:
    cells: bytes  # CELLS pairs of glyph byte and attribute byte
    start: int  # the CRTC's start address, in cells
    cursor: int  # the cursor's cell on the screen (may lie off it)
    cursor_shown: bool
    ac: list  # the 16 attribute controller palette registers
    dac_index: list  # the DAC entry each text colour 0-15 is shown with
    colours: list  # of each text colour 0-15: (red, green, blue), 6 bits

    def glyph(self, column, row):
        return self.cells[_offset(column, row)]

    def attribute(self, column, row):
        return self.cells[_offset(column, row) + 1]

    def cursor_position(self):
        """(column, row), 1-based, or None when it lies off the screen."""
        if not 0 <= self.cursor < CELLS:
            return None
        return self.cursor % COLUMNS + 1, self.cursor // COLUMNS + 1


def _offset(column, row):
    return ((row - 1) * COLUMNS + column - 1) * BYTES_PER_CELL


def read_snapshot(machine):
    """The machine must be paused."""
    crtc = _read_crtc(machine, (CURSOR_START, CURSOR_END, START_HIGH, START_LOW, CURSOR_HIGH, CURSOR_LOW))
    start = crtc[START_HIGH] << 8 | crtc[START_LOW]
    cursor_start = crtc[CURSOR_START]
    cursor_end = crtc[CURSOR_END] & CURSOR_LINE_MASK
    shown = not cursor_start & CURSOR_DISABLE and (cursor_start & CURSOR_LINE_MASK) <= cursor_end
    cells = machine.read_memory(TEXT_BUFFER + start * BYTES_PER_CELL, CELLS * BYTES_PER_CELL)
    ac, dac_index = _read_attribute_palette(machine)
    dac = _read_dac(machine, sorted(set(dac_index)))
    return Snapshot(
        cells=cells,
        start=start,
        cursor=(crtc[CURSOR_HIGH] << 8 | crtc[CURSOR_LOW]) - start,
        cursor_shown=shown,
        ac=ac,
        dac_index=dac_index,
        colours=[dac[i] for i in dac_index],
    )


def _read_crtc(machine, registers):
    saved_index = machine.inb(CRTC_INDEX)
    values = {}
    for register in registers:
        machine.outb(CRTC_INDEX, register)
        values[register] = machine.inb(CRTC_DATA)
    machine.outb(CRTC_INDEX, saved_index)
    return values


def _read_ac_register(machine, index):
    machine.inb(INPUT_STATUS_1)
    machine.outb(AC_WRITE, index | AC_PAS)
    return machine.inb(AC_READ)


def _read_attribute_palette(machine):
    ac = [_read_ac_register(machine, i) for i in range(AC_PALETTE_REGISTERS)]
    mode = _read_ac_register(machine, AC_MODE_CONTROL)
    select = _read_ac_register(machine, AC_COLOUR_SELECT)
    # Left as the kernel leaves it: flip-flop at "index" once more, then an
    # index with PAS set.
    machine.inb(INPUT_STATUS_1)
    machine.outb(AC_WRITE, AC_PAS)
    high = (select & 0x0C) << 4
    dac_index = []
    for value in ac:
        middle = (select & 0x03) << 4 if mode & MODE_P54S else value & 0x30
        dac_index.append(high | middle | (value & 0x0F))
    return ac, dac_index


def _read_dac(machine, indexes):
    entries = {}
    for index in indexes:
        machine.outb(DAC_READ_INDEX, index)
        entries[index] = tuple(machine.inb(DAC_DATA) & 0x3F for _ in range(3))
    return entries
