"""The test machine: qemu-system-x86_64 (TCG) booting the host's kernel
with the test initramfs, tty1 on vgacon in VGA text mode 80x25 (-vga std,
no DRM or framebuffer driver: nomodeset, and none is in the initramfs).
Its QMP monitor and the guest's command port are unix sockets in a
directory of the harness's; the kernel's console goes to a log file.

Every wait here is for a condition, with a generous limit that only a
machine that never gets there reaches."""

import contextlib
import glob
import json
import os
import re
import socket
import subprocess
import time

# What a wait allows before it gives up: far beyond what a loaded machine
# needs, so that only a machine that never gets there fails.
BOOT_LIMIT_S = 300
REPLY_LIMIT_S = 120
POLL_S = 0.05

KERNEL_COMMAND_LINE = " ".join(
    [
        "console=ttyS0",  # the kernel's messages off tty1
        "nomodeset",  # no DRM driver takes the VGA over from vgacon
        "consoleblank=0",  # no screen blanking, which would touch the palette
        "quiet",  # no kernel message holds the console while quickkeys writes
        "panic=-1",
    ]
)


def host_kernel():
    """The newest kernel image in /boot."""
    kernels = glob.glob("/boot/vmlinuz-*")
    if not kernels:
        raise RuntimeError("no kernel in /boot (install linux-image-amd64)")

    def version(path):
        return [int(part) if part.isdigit() else part for part in re.split(r"[.-]", path)]

    return max(kernels, key=version)


class QmpError(RuntimeError):
    pass


class Qmp:
    def __init__(self, path):
        self._socket = _connect(path)
        self._buffer = b""
        self._read_message()  # the greeting
        self.execute("qmp_capabilities")

    def execute(self, command, **arguments):
        message = {"execute": command}
        if arguments:
            message["arguments"] = arguments
        self._socket.sendall(json.dumps(message).encode() + b"\n")
        while True:
            reply = self._read_message()
            if "return" in reply:
                return reply["return"]
            if "error" in reply:
                raise QmpError(f"{command}: {reply['error']}")
            # An event: not the answer.

    def human(self, command_line):
        return self.execute("human-monitor-command", **{"command-line": command_line})

    def close(self):
        self._socket.close()

    def _read_message(self):
        while b"\n" not in self._buffer:
            chunk = self._socket.recv(65536)
            if not chunk:
                raise QmpError("the QMP connection closed")
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return json.loads(line)


class Agent:
    """The guest's command port: lines both ways."""

    def __init__(self, path):
        self._socket = _connect(path)
        self._buffer = b""
        self._lines = []
        self.transcript = []

    def send(self, line):
        self._socket.sendall(line.encode() + b"\n")

    def expect(self, prefix, limit_s=REPLY_LIMIT_S):
        """The first line not yet taken that starts with prefix, waited for."""
        deadline = time.monotonic() + limit_s
        while True:
            for i, line in enumerate(self._lines):
                if line.startswith(prefix):
                    del self._lines[i]
                    return line
            if time.monotonic() > deadline:
                raise TimeoutError(f"no line {prefix!r} from the guest; its last lines: {self.transcript[-20:]}")
            self._receive()

    def pending(self, prefix):
        """Whether a line that starts with prefix has come (not taken)."""
        self._receive(0)
        return any(line.startswith(prefix) for line in self._lines)

    def ask(self, command, reply_prefix=None):
        self.send(command)
        return self.expect(reply_prefix or command.split()[0])

    def _receive(self, wait_s=POLL_S):
        self._socket.settimeout(wait_s)
        try:
            chunk = self._socket.recv(4096)
        except (socket.timeout, BlockingIOError):
            return
        if not chunk:
            raise RuntimeError(f"the guest's port closed; its last lines: {self.transcript[-20:]}")
        self._buffer += chunk
        while b"\n" in self._buffer:
            raw, self._buffer = self._buffer.split(b"\n", 1)
            line = raw.decode(errors="replace").strip("\r")
            self.transcript.append(line)
            self._lines.append(line)


def _halted(registers):
    halted = re.search(r"\bHLT=(\d)", registers)
    if not halted:
        raise RuntimeError(f"unexpected register dump: {registers}")
    return halted.group(1) == "1"


def _connect(path):
    deadline = time.monotonic() + BOOT_LIMIT_S
    while True:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect(path)
            return s
        except (FileNotFoundError, ConnectionRefusedError):
            s.close()
            if time.monotonic() > deadline:
                raise
            time.sleep(POLL_S)


class Machine:
    def __init__(self, initrd, directory, console_log, kernel=None, qemu="qemu-system-x86_64"):
        """directory: where the sockets and the memory read go (the
        caller's, removed with it); console_log: the kernel's messages."""
        self.directory = directory
        self.console_log = console_log
        qmp_path = os.path.join(directory, "qmp.sock")
        agent_path = os.path.join(directory, "agent.sock")
        command = [
            qemu,
            "-machine", "pc,accel=tcg",
            "-m", "256",
            "-smp", "1",
            "-display", "none",
            "-vga", "std",
            "-no-reboot",
            "-nodefaults",
            "-kernel", kernel or host_kernel(),
            "-initrd", initrd,
            "-append", KERNEL_COMMAND_LINE,
            "-qmp", f"unix:{qmp_path},server=on,wait=off",
            "-chardev", f"socket,id=agent,path={agent_path},server=on,wait=off",
            "-serial", f"file:{self.console_log}",
            "-serial", "chardev:agent",
        ]  # fmt: skip
        self._process = subprocess.Popen(command, stdin=subprocess.DEVNULL)
        try:
            self.qmp = Qmp(qmp_path)
            self.agent = Agent(agent_path)
            self.agent.expect("ready", BOOT_LIMIT_S)
        except BaseException:
            self.close()
            raise

    def stop(self):
        self.qmp.execute("stop")

    def cont(self):
        self.qmp.execute("cont")

    @contextlib.contextmanager
    def paused_idle(self):
        """Paused while the processor is halted: every process of the guest
        waits, none is in the middle of a system call. The kernel draws a
        program's write on the screen and sets the palette one character
        and one palette entry after the other, so a pause inside a write
        (or while the writer is preempted) would show a picture that the
        console shows for no more than microseconds."""
        deadline = time.monotonic() + REPLY_LIMIT_S
        while True:
            self.stop()
            if _halted(self.qmp.human("info registers")):
                break
            self.cont()
            if time.monotonic() > deadline:
                raise TimeoutError("the processor never came to a halt")
        try:
            yield
        finally:
            self.cont()

    def inb(self, port):
        out = self.qmp.human(f"i /b {port:#x}")
        return int(out.rsplit("=", 1)[1], 16)

    def outb(self, port, value):
        self.qmp.human(f"o /b {port:#x} {value:#x}")

    def read_memory(self, address, size):
        path = os.path.join(self.directory, "memory.bin")
        self.qmp.execute("pmemsave", val=address, size=size, filename=path)
        with open(path, "rb") as f:
            data = f.read()
        os.remove(path)
        return data

    def send_key(self, qcode):
        self.qmp.execute("send-key", keys=[{"type": "qcode", "data": qcode}])

    def kernel_messages(self):
        try:
            with open(self.console_log, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def close(self):
        """Ends qemu (this harness's own child, by its pid)."""
        if self._process.poll() is None:
            with contextlib.suppress(Exception):
                self.qmp.execute("quit")
            try:
                self._process.wait(REPLY_LIMIT_S)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
