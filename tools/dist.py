#!/usr/bin/env python3
"""`make dist`: the zips a player downloads.

    dist.py <build folder> [<output folder>]

Writes <build>/dist/CS-Velmora-<version>-win64.zip and ...-win32.zip (or into
the output folder), each
holding one folder named after the release with the two programs, the guide
in each language and the licences, and SHA256SUMS beside them. The same inputs give the same
bytes: entries in a fixed order, one fixed time (the last commit's, or
SOURCE_DATE_EPOCH), fixed attributes and a fixed compression level.
"""
import hashlib
import os
import struct
import subprocess
import sys
import time
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import guide  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
GUIDE_NAMES = [language.page for language in guide.GUIDES]
FALLBACK_EPOCH = 946684800  # 2000-01-01, for a source tree without git


def release_version():
    return (ROOT / "VERSION").read_text(encoding="ascii").strip()


def release_epoch():
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", str(ROOT), "log", "-1", "--format=%ct"],
                             capture_output=True, text=True, check=True).stdout.strip()
        return int(out) if out else FALLBACK_EPOCH
    except (OSError, subprocess.CalledProcessError, ValueError):
        return FALLBACK_EPOCH


def dos_time(epoch):
    t = time.gmtime(max(epoch, 315532800))  # the zip format starts in 1980
    return ((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec // 2),
            ((t.tm_year - 1980) << 9) | (t.tm_mon << 5) | t.tm_mday)


def windows_text(data):
    """Text files as Notepad of every Windows version reads them: CRLF, and a
    UTF-8 signature when there is anything beyond ASCII."""
    text = data.decode("utf-8").replace("\r\n", "\n").replace("\n", "\r\n")
    encoded = text.encode("utf-8")
    return encoded if encoded.isascii() else b"\xef\xbb\xbf" + encoded


def zip_name(name):
    """The name bytes, the flags and the extra field of one entry. A name
    beyond ASCII is stored in code page 866, which the Explorer of a Russian
    Windows reads, with the UTF-8 name beside it in the Info-ZIP Unicode Path
    field, which 7-Zip, WinRAR and unzip read on any system."""
    try:
        return name.encode("ascii"), b""
    except UnicodeEncodeError:
        pass
    legacy = name.encode("cp866")
    unicode_path = b"\x01" + struct.pack("<I", zlib.crc32(legacy)) + name.encode("utf-8")
    return legacy, struct.pack("<HH", 0x7075, len(unicode_path)) + unicode_path


def write_zip(path, entries, epoch):
    """entries: (name, bytes or None for a folder), written in the given order."""
    mtime, mdate = dos_time(epoch)
    out = bytearray()
    central = bytearray()
    for name, data in entries:
        raw_name, extra = zip_name(name)
        if data is None:
            method, packed, crc, size, attributes = 0, b"", 0, 0, 0x10  # FILE_ATTRIBUTE_DIRECTORY
        else:
            compressor = zlib.compressobj(9, zlib.DEFLATED, -15, 8, zlib.Z_DEFAULT_STRATEGY)
            packed = compressor.compress(data) + compressor.flush()
            method, crc, size, attributes = 8, zlib.crc32(data), len(data), 0x20  # FILE_ATTRIBUTE_ARCHIVE
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, method, mtime, mdate, crc, len(packed), size,
                           len(raw_name), len(extra)) + raw_name + extra + packed
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, method, mtime, mdate, crc, len(packed),
                               size, len(raw_name), len(extra), 0, 0, 0, attributes, offset) + raw_name + extra
    out += central + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                                 len(out), 0)
    path.write_bytes(bytes(out))


def release_entries(build, arch, folder, guide_pages):
    exes = build / arch
    files = {
        "Velmora.exe": (exes / "Velmora.exe").read_bytes(),
        "MakeStockPackage.exe": (exes / "MakeStockPackage.exe").read_bytes(),
        "LICENSE.txt": windows_text((ROOT / "LICENSE").read_bytes()),
    }
    files.update(guide_pages)
    for notice in sorted((ROOT / "docs" / "licenses").glob("*.txt")):
        files["licenses/" + notice.name] = windows_text(notice.read_bytes())
    entries = [(folder + "/", None), (folder + "/licenses/", None)]
    entries += [(folder + "/" + name, files[name]) for name in sorted(files)]
    return entries


def make_release(build, dist):
    """Writes both zips and SHA256SUMS into dist; returns the zips' paths."""
    version = release_version()
    epoch = release_epoch()
    dist.mkdir(parents=True, exist_ok=True)
    for old in list(dist.glob("CS-Velmora-*.zip")) + [dist / "SHA256SUMS"]:
        if old.exists():
            old.unlink()
    guide_pages = {language.page: guide.render(ROOT / "docs" / "guide" / language.source, version).encode("utf-8")
                   for language in guide.GUIDES}
    zips, sums = [], []
    for arch in ("win32", "win64"):
        folder = "CS-Velmora-%s-%s" % (version, arch)
        target = dist / (folder + ".zip")
        write_zip(target, release_entries(build, arch, folder, guide_pages), epoch)
        sums.append("%s  %s\n" % (hashlib.sha256(target.read_bytes()).hexdigest(), target.name))
        zips.append(target)
    (dist / "SHA256SUMS").write_text("".join(sums), encoding="ascii", newline="\n")
    return zips


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    build = Path(sys.argv[1]).resolve()
    dist = Path(sys.argv[2]).resolve() if len(sys.argv) == 3 else build / "dist"
    for path in make_release(build, dist):
        print("dist: " + str(path))


if __name__ == "__main__":
    main()
