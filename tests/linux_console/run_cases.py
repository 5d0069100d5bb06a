#!/usr/bin/env python3
"""quickkeys on the real Linux console: the kernel's vgacon in VGA text
mode 80x25 under qemu, TERM=linux on tty1, the screen and the colours
read back from the VGA (see vga.py) while the machine is paused.

One machine boots; quickkeys runs on it twice. The first run goes
through the menu, a tool and Q; the second ends by SIGTERM in the middle
of its fade-in. Between two readings the machine runs for a short while,
so every fade is sampled many times, each sample a still picture. The
cases are checked against the golden screens of the screen model
(tests/quickkeys/launcher/golden) and the emulated VGA colour table.

Usage: run_cases.py --quickkeys PATH --work DIR
Prints each case's result, the screen and palette of a failure, and
"cases: N passed, N failed"; exits 1 when a case failed."""

import argparse
import os
import sys
import tempfile
import time

import initramfs
import screens
import vga
import vm
from screens import FULL_LEVEL, KERNEL_DEFAULT, level_of

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(HERE))
GOLDEN = os.path.join(REPOSITORY, "tests", "quickkeys", "launcher", "golden")

# How long the machine runs between two readings.
RUN_BETWEEN_SAMPLES_S = 0.02
# A run that is still not where it should be after this long is wrong.
FOLLOW_LIMIT_S = 900
# The most a fade step may send: 16 palette entries.
MAX_FADE_STEP_BYTES = 170
# The console drivers' names in /sys/class/vtconsole.
VGACON = "VGA+"
FRAMEBUFFER_CONSOLE = "frame buffer"
# How many differences a failure lists.
LISTED_DIFFERENCES = 30
# The x86-64 system call quickkeys waits for a key in: ppoll on one
# descriptor with no time limit. /proc/PID/syscall gives the number and
# the arguments (fds, nfds, timeout, ...); its timed waits are ppoll on
# no descriptor.
PPOLL = "271"


class Results:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, details=()):
        """details: lines printed when the case fails; a line may be a
        function, called only then."""
        if ok:
            self.passed += 1
            print(f"PASS {name}")
            return
        self.failed += 1
        print(f"FAIL {name}")
        for line in details:
            print(line() if callable(line) else line)

    def note(self, text):
        print(f"     {text}")


def until_key_wait(state):
    """The guest's "state" reply says that quickkeys waits for a key."""
    fields = state.split()
    return len(fields) >= 5 and fields[1] == PPOLL and fields[3] == "0x1" and fields[4] == "0x0"


def sample(machine):
    with machine.paused_idle():
        return vga.read_snapshot(machine)


def follow(machine, until, while_running=None):
    """Samples until until(state) holds for what the guest answered last;
    the last sample is taken after that. while_running(snapshot) runs with
    the machine going on after each sample; it may end the following by
    returning True."""
    samples = []
    deadline = time.monotonic() + FOLLOW_LIMIT_S
    done = False
    while True:
        snapshot = sample(machine)
        samples.append(snapshot)
        if done:
            return samples
        if while_running and while_running(snapshot):
            return samples
        time.sleep(RUN_BETWEEN_SAMPLES_S)
        done = until(machine.agent.ask("state"))
        if time.monotonic() > deadline:
            raise TimeoutError("the run never got to where it should have: " + screens.report(snapshot, "last"))


def until_exit(machine):
    return lambda state: machine.agent.pending("exit")


def runs(values):
    """Consecutive equal values as one: "63 x12, 40, 41 x2"."""
    grouped = []
    for value in values:
        if grouped and grouped[-1][0] == value:
            grouped[-1][1] += 1
        else:
            grouped.append([value, 1])
    return ", ".join(f"{value} x{count}" if count > 1 else f"{value}" for value, count in grouped)


def difference_lines(found):
    lines = found[:LISTED_DIFFERENCES]
    if len(found) > LISTED_DIFFERENCES:
        lines.append(f"... {len(found) - LISTED_DIFFERENCES} more")
    return lines


def check_screen(results, name, snapshot, golden, more_ok=True, more_details=()):
    found = screens.differences(snapshot, golden)
    results.check(
        name,
        not found and more_ok,
        [f"{len(found)} differences from {os.path.basename(golden.name)}:", *difference_lines(found), *more_details,
         lambda: screens.report(snapshot, "the console showed")],
    )


def check_fade(results, name, samples, golden, settled):
    """Every sample that shows golden's text or part of it has the cells of
    the settled screen, glyphs and attribute bytes, and the palette at a
    level of the emulated DAC; one at least lies between black and full
    (else no fade was seen)."""
    shown = [s for s in samples if screens.shows_part_of(s, golden)]
    levels = [level_of(s) for s in shown]
    changed = [s for s in shown if s.cells != settled.cells]
    no_level = [s for s in shown if level_of(s) is None]
    between = sorted({level for level in levels if level is not None and 0 < level < FULL_LEVEL})
    pictures = len({s.cells for s in shown})
    palettes = len({tuple(s.colours) for s in shown})
    summary = (f"{len(shown)} samples, {pictures} different cell contents, {palettes} different palettes; "
               f"levels in order: {runs(levels)}")
    details = [summary, f"{len(changed)} samples with cells other than the settled screen's, "
               f"{len(no_level)} with a palette at no level of the emulated DAC"]
    if changed:
        found = screens.changes(changed[0], settled)
        details += [f"the first of them: {len(found)} cells changed", *difference_lines(found),
                    lambda: screens.report(changed[0], "that sample")]
    if no_level:
        details.append(lambda: screens.report(no_level[0], "a sample whose palette is at no level"))
    if not between:
        details.append("no sample between black and full level")
    results.check(name, bool(shown) and not changed and not no_level and bool(between), details)
    results.note(summary)


def check_levels_throughout(results, name, samples):
    no_level = [s for s in samples if level_of(s) is None]
    results.check(
        name,
        not no_level,
        [f"{len(no_level)} of {len(samples)} samples had a palette at no level of the emulated DAC",
         *([lambda: screens.report(no_level[0], "the first")] if no_level else [])],
    )


def first_run(machine, results, menu, credits):
    machine.agent.ask("run", "started")
    io_readings = []

    def read_io_at_menu(snapshot):
        if not io_readings and screens.shows_part_of(snapshot, menu):
            io_readings.append(machine.agent.ask("io"))

    samples = follow(machine, until_key_wait, read_io_at_menu)
    io_readings.append(machine.agent.ask("io"))
    final = samples[-1]
    check_screen(results, "menu: every cell's glyph and attribute as the model shows it (2000 cells), cursor hidden",
                 final, menu, not final.cursor_shown, ["the cursor is shown"] if final.cursor_shown else [])
    check_fade(results, "menu's fade-in: the palette at a level of the emulated DAC in each sample, the cells unchanged",
               samples, menu, final)
    check_levels_throughout(results, "start: the palette at a level of the emulated DAC in every sample", samples)

    if len(io_readings) == 2:
        (_, wchar0, syscw0), (_, wchar1, syscw1) = (r.split() for r in io_readings)
        sent, writes = int(wchar1) - int(wchar0), int(syscw1) - int(syscw0)
        per_write = sent / writes if writes else 0
        results.check(
            f"menu's fade-in: at most {MAX_FADE_STEP_BYTES} bytes a step",
            writes > 0 and per_write <= MAX_FADE_STEP_BYTES,
            [f"{sent} bytes in {writes} writes"],
        )
        results.note(f"fade-in from the menu's first sample: {sent} bytes in {writes} writes, "
                     f"{per_write:.1f} bytes a write")
    else:
        results.check(f"menu's fade-in: at most {MAX_FADE_STEP_BYTES} bytes a step", False,
                      ["no sample showed the menu"])

    # U: the tool on the console as the user had it, then the menu again.
    machine.send_key("u")
    tool_line = machine.agent.expect("tool")
    tool = sample(machine)
    row_text = [
        "".join(screens.glyph_of(tool.glyph(c, r)) for c in range(1, vga.COLUMNS + 1)) for r in range(1, vga.ROWS + 1)
    ]
    tool_shown = any("corvance user local running" in text for text in row_text)
    results.check(
        "U: the tool runs on the kernel's default palette with the cursor shown",
        tool_line == "tool user local" and tool_shown and tool.colours == KERNEL_DEFAULT and tool.cursor_shown,
        [f"the tool said {tool_line!r}", lambda: screens.report(tool, "while the tool ran")],
    )
    machine.send_key("ret")
    samples = follow(machine, until_key_wait)
    menu_again = samples[-1]
    check_screen(results, "menu after the tool: every cell as the model shows it", menu_again, menu)
    check_fade(results, "menu's fade-in after the tool: palette levels, cells unchanged", samples, menu,
               menu_again)

    # Q: the menu faded out, the credits drawn and faded in, the end.
    machine.send_key("q")
    samples = follow(machine, until_exit(machine))
    status = machine.agent.expect("exit")
    final = samples[-1]
    check_fade(results, "Q: the menu's fade-out: palette levels, cells unchanged", samples, menu, menu_again)
    check_fade(results, "Q: the credits' fade-in: palette levels, cells unchanged", samples, credits, final)
    check_screen(results, "credits: every cell as the model shows it, the cursor shown at column 1, row 10",
                 final, credits, final.cursor_shown and final.cursor_position() == (1, 10),
                 [f"cursor {'shown' if final.cursor_shown else 'hidden'} at {final.cursor_position()}"])
    results.check(
        "end: the kernel's default palette back, exit status 0",
        final.colours == KERNEL_DEFAULT and status == "exit 0",
        [f"quickkeys ended: {status}", lambda: screens.report(final, "after the end")],
    )


def terminated_run(machine, results, menu):
    machine.agent.ask("run", "started")
    at_signal = []

    # The signal at the first sample that shows the menu in its fade-in:
    # its palette below full level, or (a repainting fade) cells not yet
    # those of the model.
    def terminate_mid_fade(snapshot):
        if not screens.shows_part_of(snapshot, menu):
            return False
        level = level_of(snapshot)
        if level == FULL_LEVEL and not screens.differences(snapshot, menu):
            return False
        at_signal.append(snapshot)
        machine.agent.ask("kill TERM", "killed")
        return True

    follow(machine, until_key_wait, terminate_mid_fade)
    if not at_signal:
        machine.agent.ask("kill TERM", "killed")
    status = machine.agent.expect("exit")
    final = sample(machine)
    if at_signal:
        results.note(f"SIGTERM sent with the palette at level {level_of(at_signal[0])}; quickkeys ended: {status}")
    results.check(
        "SIGTERM in the fade-in: the kernel's default palette back, the cursor shown, the menu left on the screen",
        at_signal and final.colours == KERNEL_DEFAULT and final.cursor_shown and screens.shows_part_of(final, menu),
        ["no sample showed the fade under way" if not at_signal else f"quickkeys ended: {status}",
         lambda: screens.report(final, "after the signal")],
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quickkeys", required=True)
    parser.add_argument("--work", required=True, help="the initramfs and the kernel's log go here")
    parser.add_argument("--kernel", help="default: the newest /boot/vmlinuz-*")
    args = parser.parse_args()

    os.makedirs(args.work, exist_ok=True)
    initrd = os.path.join(args.work, "initramfs.cpio")
    initramfs.build(
        initrd,
        os.path.join(HERE, "guest_init.sh"),
        {"bin/quickkeys": args.quickkeys},
        {"bin/comspec.sh": os.path.join(REPOSITORY, "tools", "comspec.sh"),
         "bin/corvance": os.path.join(HERE, "corvance.sh")},
    )
    menu = screens.Golden(os.path.join(GOLDEN, "menu.txt"))
    credits = screens.Golden(os.path.join(GOLDEN, "exit_screen.txt"))
    results = Results()
    console_log = os.path.join(args.work, "console.log")
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="linux-console-") as sockets:
        machine = vm.Machine(initrd, sockets, console_log, kernel=args.kernel)
        try:
            results.note(f"booted in {time.monotonic() - started:.1f} s")
            boot = sample(machine)
            consoles = machine.agent.ask("consoles")
            results.check(
                "boot: tty1 on vgacon, no framebuffer; the kernel's default palette in the DAC, the same as "
                "the emulated DAC's full level",
                VGACON in consoles and FRAMEBUFFER_CONSOLE not in consoles and consoles.endswith("fb=")
                and boot.colours == KERNEL_DEFAULT and screens.EMULATED_LEVELS[FULL_LEVEL] == KERNEL_DEFAULT,
                [f"the guest's console drivers: {consoles}", lambda: screens.report(boot, "at boot")],
            )
            first_run(machine, results, menu, credits)
            terminated_run(machine, results, menu)
        except Exception as error:  # a run that went wrong: the rest cannot be read
            results.check("the runs went to their end", False, [f"{type(error).__name__}: {error}",
                          "the kernel's last messages:", machine.kernel_messages()[-3000:]])
        finally:
            machine.close()
    print(f"== linux console: {time.monotonic() - started:.0f} s")
    print(f"cases: {results.passed} passed, {results.failed} failed")
    return 1 if results.failed else 0


if __name__ == "__main__":
    sys.exit(main())
