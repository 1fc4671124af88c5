#!/usr/bin/env python3
"""`make test`'s check of the release zips, cheap enough for every run:

- the shipped programs of both builds carry no link time (PE header time 0,
  no debug directory) and no folder of the machine that built them (the
  source tree, the build folder, the libraries' folder), so the same sources
  give the same programs on any machine and in any folder;
- the zips, made twice from the same programs, are byte for byte the same,
  hold exactly the files a player needs in one folder named after the
  release, with names that Windows reads, and SHA256SUMS matches them.

    check-release.py <build folder>

A full check from two clean clones is `make repro`.
"""
import hashlib
import re
import struct
import sys
import tempfile
import time
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import dist  # noqa: E402

PROGRAMS = ("Velmora.exe", "MakeStockPackage.exe")
NOTICES = ("libjpeg-turbo.txt", "libwebp.txt", "mingw-w64-winpthreads.txt", "zlib.txt")
problems = []


def check(condition, message):
    if not condition:
        problems.append(message)
    return condition


def pe_fields(data):
    """The COFF header's time stamp and symbol count, and the size of the
    debug directory."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
        return None
    stamp, symbols = struct.unpack_from("<I4xI", data, pe + 8)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    debug_size = struct.unpack_from("<I", data, directories + 6 * 8 + 4)[0]
    return stamp, symbols, debug_size


def machine_folders(build):
    folders = {str(dist.ROOT), str(build)}
    cache = build / "win64" / "CMakeCache.txt"
    if cache.exists():
        m = re.search(r"^VELMORA_DEPS:PATH=(.*)$", cache.read_text(errors="replace"), re.M)
        if m:
            folders.add(m.group(1).strip())
    return [f for f in folders if len(f) > 1]


def check_programs(build):
    folders = machine_folders(build)
    for arch in ("win64", "win32"):
        for name in PROGRAMS:
            path = build / arch / name
            if not check(path.is_file(), "%s is not built" % path):
                continue
            data = path.read_bytes()
            fields = pe_fields(data)
            if not check(fields is not None, "%s is not a PE image" % path):
                continue
            check(fields[0] == 0, "%s: link time %d in the PE header" % (path, fields[0]))
            check(fields[1] == 0, "%s: has a symbol table" % path)
            check(fields[2] == 0, "%s: has a debug directory" % path)
            for folder in folders:
                # A symbol table keeps file names cut to 14 characters.
                for needle in {folder, folder[:14]}:
                    for encoded in (needle.encode("utf-8"), needle.encode("utf-16-le")):
                        check(encoded not in data, "%s names the folder %s" % (path, needle))


def check_zip(path, build, version):
    arch = "win64" if path.name.endswith("-win64.zip") else "win32"
    folder = "CS-Velmora-%s-%s/" % (version, arch)
    expected = {folder, folder + "licenses/", folder + "LICENSE.txt"} | {folder + n for n in dist.GUIDE_NAMES}
    expected |= {folder + p for p in PROGRAMS} | {folder + "licenses/" + n for n in NOTICES}
    with zipfile.ZipFile(path, metadata_encoding="cp866") as z:
        check(z.testzip() is None, "%s: a damaged entry" % path.name)
        names = z.namelist()
        check(set(names) == expected, "%s holds %s" % (path.name, sorted(set(names) ^ expected)))
        t = time.gmtime(max(dist.release_epoch(), 315532800))
        released = (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec // 2 * 2)
        check(all(i.date_time == released for i in z.infolist()),
              "%s: entries not all of the release's time %s" % (path.name, released))
        files = [n for n in names if not n.endswith("/")]
        check(files == sorted(files, key=lambda n: n[len(folder):]), "%s: entries out of order" % path.name)
        for program in PROGRAMS:
            if folder + program in names:
                check(z.read(folder + program) == (build / arch / program).read_bytes(),
                      "%s: %s is not the built one" % (path.name, program))
        for guide_name in dist.GUIDE_NAMES:
            if folder + guide_name not in names:
                continue
            page = z.read(folder + guide_name).decode("utf-8")
            check(version in page and "data:image/png;base64," in page,
                  "%s: %s lacks the version or its pictures" % (path.name, guide_name))
            info = z.getinfo(folder + guide_name)
            check(not info.flag_bits & 0x800, "%s: the name of %s is flagged UTF-8" % (path.name, guide_name))
            if not guide_name.isascii():
                extra = info.extra
                check(extra[:2] == b"\x75\x70" and extra[9:].decode("utf-8") == folder + guide_name,
                      "%s: no Unicode path field for %s" % (path.name, guide_name))
        for notice, words in (("licenses/libjpeg-turbo.txt", "Independent JPEG Group"),
                              ("licenses/libwebp.txt", "Copyright (c) 2010, Google Inc."),
                              ("licenses/zlib.txt", "Jean-loup Gailly")):
            if folder + notice in names:
                check(words.encode() in z.read(folder + notice), "%s: %s lacks %r" % (path.name, notice, words))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    build = Path(sys.argv[1]).resolve()
    version = dist.release_version()
    check_programs(build)
    if not problems:
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            first = dist.make_release(build, Path(a))
            second = dist.make_release(build, Path(b))
            for x, y in zip(first, second):
                check(x.read_bytes() == y.read_bytes(), "%s differs between two runs" % x.name)
                check_zip(x, build, version)
            sums = (Path(a) / "SHA256SUMS").read_text()
            for x in first:
                check("%s  %s\n" % (hashlib.sha256(x.read_bytes()).hexdigest(), x.name) in sums,
                      "SHA256SUMS does not match %s" % x.name)
    for p in problems:
        print("check-release: " + p)
    print("check-release: %s" % ("FAILED" if problems else "ok"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
