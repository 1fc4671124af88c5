#!/usr/bin/env python3
"""Checks that every executable we hand out starts on a clean Windows 7 to 11
for a standard user: it imports only DLLs that come with Windows, and it
carries a manifest that asks for no elevation (a 32-bit program under Program
Files would otherwise get its writes redirected to the VirtualStore) and names
Windows 7 to 11 as supported. The program with windows also asks for common
controls 6 and DPI awareness.

    check-executables.py <build folder>    (checks <build>/win64 and <build>/win32)

Prints one line per executable and exits non-zero on any failure."""
import struct
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

# DLLs every Windows from 7 on has. No api-ms-win-crt-*: the Universal CRT is
# an update on Windows 7, not part of it.
WINDOWS_DLLS = {
    "KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "COMCTL32.DLL", "COMDLG32.DLL",
    "SHELL32.DLL", "OLE32.DLL", "OLEAUT32.DLL", "ADVAPI32.DLL", "SHLWAPI.DLL",
    "MSIMG32.DLL", "MSVCRT.DLL",
}

# Executable name -> whether it shows windows (and so needs the GUI entries).
PROGRAMS = {
    "Velmora.exe": True,
    "MakeStockPackage.exe": False,
    "WindowShot.exe": False,  # make demo's screenshot tool, built the same way
}

ARCHITECTURES = {"win64": 0x8664, "win32": 0x014C}

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V2 = "{urn:schemas-microsoft-com:asm.v2}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"


class PeImage:
    """The parts of a PE file this check reads: machine, subsystem versions,
    import and delay-import names, resources."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ executable")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        magic = self.u16(opt)
        if magic not in (0x10B, 0x20B):
            raise ValueError("unknown optional header")
        self.image_base = self.u32(opt + 28) if magic == 0x10B else struct.unpack_from("<Q", data, opt + 24)[0]
        self.os_version = (self.u16(opt + 40), self.u16(opt + 42))
        self.subsystem_version = (self.u16(opt + 48), self.u16(opt + 50))
        self.subsystem = self.u16(opt + 68)
        dirs = opt + (96 if magic == 0x10B else 112)
        count = self.u32(dirs - 4)
        self.directories = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(count)]
        self.sections = []
        for i in range(sections):
            s = opt + optional_size + 40 * i
            vsize, va, raw_size, raw_ptr = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((va, max(vsize, raw_size), raw_ptr, raw_size))

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset(self, rva):
        for va, size, raw_ptr, raw_size in self.sections:
            if va <= rva < va + size and rva - va < raw_size:
                return raw_ptr + rva - va
        raise ValueError(f"address {rva:#x} is in no section")

    def c_string(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def imported_dlls(self):
        names = []
        rva, _ = self.directory(1)
        if rva:
            at = self.offset(rva)
            while any(struct.unpack_from("<5I", self.data, at)):
                names.append(self.c_string(self.u32(at + 12)))
                at += 20
        # Delay-loaded DLLs are just as missing on a clean system.
        rva, _ = self.directory(13)
        if rva:
            at = self.offset(rva)
            while any(struct.unpack_from("<8I", self.data, at)):
                attributes, name = struct.unpack_from("<II", self.data, at)
                names.append(self.c_string(name if attributes & 1 else name - self.image_base))
                at += 32
        return names

    def resources(self, type_id):
        """{(name id, language): bytes} of one resource type."""
        rva, _ = self.directory(2)
        if not rva:
            return {}
        base = self.offset(rva)

        def entries(table):
            named, ids = struct.unpack_from("<HH", self.data, base + table + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", self.data, base + table + 16 + 8 * i)
                yield name, target

        found = {}
        for type_name, type_target in entries(0):
            if type_name != type_id or not type_target & 0x80000000:
                continue
            for name, name_target in entries(type_target & 0x7FFFFFFF):
                for language, leaf in entries(name_target & 0x7FFFFFFF):
                    data_rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.offset(data_rva)
                    found[(name, language)] = self.data[start:start + size]
        return found


def manifest_problems(text, gui):
    try:
        root = ET.fromstring(text)
    except ET.ParseError as error:
        # Windows refuses to start a program whose manifest it cannot parse.
        return [f"manifest is not well-formed XML ({error})"]
    problems = []
    if root.tag != ASM_V1 + "assembly":
        problems.append("manifest root is not an asm.v1 assembly")
    requests = [e for ns in (ASM_V2, ASM_V3) for e in root.iter(ns + "requestedExecutionLevel")]
    levels = [e.get("level") for e in requests]
    if levels != ["asInvoker"]:
        problems.append(f"requestedExecutionLevel is {levels or 'missing'}, not asInvoker")
    if any(e.get("uiAccess", "false") != "false" for e in requests):
        problems.append("uiAccess is requested")
    listed = {e.get("Id", "").lower() for e in root.findall(
        f"{COMPATIBILITY}compatibility/{COMPATIBILITY}application/{COMPATIBILITY}supportedOS")}
    for guid, name in SUPPORTED_OS.items():
        if guid not in listed:
            problems.append(f"supportedOS for {name} missing")
    if gui:
        controls = [e for e in root.findall(
            f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity")
            if e.get("name") == "Microsoft.Windows.Common-Controls"]
        if not any(e.get("version") == "6.0.0.0" and e.get("publicKeyToken") == "6595b64144ccf1df"
                   for e in controls):
            problems.append("no dependency on common controls 6")
        # Windows 7 knows only dpiAware, not the later dpiAwareness.
        aware = [(e.text or "").strip().lower() for e in root.iter(WINDOWS_SETTINGS_2005 + "dpiAware")]
        if not any(v.startswith("true") or v == "per monitor" for v in aware):
            problems.append("not declared DPI aware (dpiAware)")
    return problems


def check(path, machine, gui):
    try:
        image = PeImage(path.read_bytes())
    except (OSError, ValueError, struct.error) as error:
        return [f"cannot read it ({error})"]
    problems = []
    if image.machine != machine:
        problems.append(f"machine {image.machine:#06x}, expected {machine:#06x}")
    # The loader refuses an image that asks for a newer Windows than it is.
    for what, version in (("subsystem", image.subsystem_version), ("operating system", image.os_version)):
        if version > (6, 1):
            problems.append(f"needs {what} version {version[0]}.{version[1]}, newer than Windows 7")
    if gui != (image.subsystem == 2):
        problems.append(f"subsystem {image.subsystem}, expected {'GUI' if gui else 'console'}")
    for dll in image.imported_dlls():
        if dll.upper() not in WINDOWS_DLLS:
            problems.append(f"imports {dll}, which is not part of Windows")
    manifests = image.resources(RT_MANIFEST)
    ids = sorted(name for name, _ in manifests)
    if ids != [CREATEPROCESS_MANIFEST_RESOURCE_ID]:
        problems.append(f"needs exactly one manifest with resource id 1, has ids {ids}")
    for (name, _), text in manifests.items():
        if name == CREATEPROCESS_MANIFEST_RESOURCE_ID:
            problems += manifest_problems(text, gui)
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = Path(sys.argv[1])
    failed = False
    for arch, machine in ARCHITECTURES.items():
        for name, gui in PROGRAMS.items():
            path = build / arch / name
            problems = check(path, machine, gui)
            failed |= bool(problems)
            print(f"{'FAIL' if problems else 'ok  '} {path}" + "".join(f"\n       {p}" for p in problems))
    print("executables: " + ("FAILED" if failed else "all start on a clean Windows 7-11"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
