"""The test machine's initramfs: an uncompressed cpio archive ("newc"
format, the one the kernel unpacks) holding busybox, the programs under
test with the shared libraries ldd names for them, the terminfo entry of
the Linux console, the stand-in interpreter and tool, and /init."""

import os
import re
import subprocess

NEWC_MAGIC = b"070701"
TRAILER = "TRAILER!!!"
ALIGNMENT = 4

S_IFDIR = 0o040000
S_IFREG = 0o100000
S_IFCHR = 0o020000
S_IFLNK = 0o120000

# The device node /init's standard streams open before devtmpfs is there.
CONSOLE_DEVICE = (5, 1)

# Where ncurses looks for the entry of TERM=linux, first match taken.
TERMINFO_DIRS = ("/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo")


class Archive:
    """Entries in the order added; parent directories come first."""

    def __init__(self):
        self._entries = []
        self._directories = set()
        self._next_inode = 1

    def directory(self, path):
        path = path.strip("/")
        if not path or path in self._directories:
            return
        self.directory(os.path.dirname(path))
        self._directories.add(path)
        self._add(path, S_IFDIR | 0o755, b"", nlink=2)

    def file(self, path, data, mode=0o644):
        path = path.strip("/")
        self.directory(os.path.dirname(path))
        self._add(path, S_IFREG | mode, data)

    def host_file(self, path, source=None, mode=None):
        """A file of the host under path (source defaults to path itself),
        its links followed; mode defaults to the source's own."""
        source = source or path
        with open(source, "rb") as f:
            data = f.read()
        if mode is None:
            mode = os.stat(source).st_mode & 0o777
        self.file(path, data, mode)

    def symlink(self, path, target):
        path = path.strip("/")
        self.directory(os.path.dirname(path))
        self._add(path, S_IFLNK | 0o777, target.encode())

    def char_device(self, path, major, minor, mode=0o600):
        path = path.strip("/")
        self.directory(os.path.dirname(path))
        self._add(path, S_IFCHR | mode, b"", rdev=(major, minor))

    def _add(self, path, mode, data, nlink=1, rdev=(0, 0)):
        self._entries.append((path, mode, data, nlink, rdev, self._next_inode))
        self._next_inode += 1

    def bytes(self):
        out = bytearray()
        for path, mode, data, nlink, rdev, inode in self._entries:
            out += _entry(path, mode, data, nlink, rdev, inode)
        out += _entry(TRAILER, 0, b"", 1, (0, 0), 0)
        return bytes(out)


def _pad(length):
    return b"\0" * (-length % ALIGNMENT)


def _entry(path, mode, data, nlink, rdev, inode):
    name = path.encode() + b"\0"
    # ino, mode, uid, gid, nlink, mtime, filesize, devmajor, devminor,
    # rdevmajor, rdevminor, namesize, check: eight hexadecimal digits each.
    fields = (inode, mode, 0, 0, nlink, 0, len(data), 0, 0, rdev[0], rdev[1], len(name), 0)
    header = NEWC_MAGIC + b"".join(b"%08X" % value for value in fields)
    return header + name + _pad(len(header) + len(name)) + data + _pad(len(data))


def shared_libraries(program):
    """The paths of the libraries the dynamic loader maps for program, the
    loader itself included, as ldd prints them."""
    listing = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    paths = []
    for line in listing.splitlines():
        match = re.search(r"(?:=>\s*)?(/\S+)\s+\(0x", line)
        if match:
            paths.append(match.group(1))
    return paths


def linux_terminfo_entry():
    for directory in TERMINFO_DIRS:
        path = os.path.join(directory, "l", "linux")
        if os.path.isfile(path):
            return path
    return None


def build(path, init_script, programs, extra_files, busybox="/bin/busybox"):
    """Writes the archive to path. programs: {guest path: host path} of the
    dynamically linked programs; extra_files: {guest path: host path} of
    scripts, kept executable."""
    archive = Archive()
    for directory in ("proc", "sys", "dev", "tmp", "bin"):
        archive.directory(directory)
    archive.char_device("dev/console", *CONSOLE_DEVICE)
    archive.host_file("init", init_script, mode=0o755)
    archive.host_file("bin/busybox", busybox, mode=0o755)
    # The interpreter of /init; /init links the other applets.
    archive.symlink("bin/sh", "busybox")
    libraries = set()
    for guest, host in programs.items():
        archive.host_file(guest, host, mode=0o755)
        libraries.update(shared_libraries(host))
    for library in sorted(libraries):
        archive.host_file(library, mode=0o755)
    for guest, host in extra_files.items():
        archive.host_file(guest, host, mode=0o755)
    terminfo = linux_terminfo_entry()
    if terminfo:
        archive.host_file(terminfo, mode=0o644)
    with open(path, "wb") as f:
        f.write(archive.bytes())
