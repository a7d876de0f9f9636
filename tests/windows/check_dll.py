#!/usr/bin/env python3
"""Checks a built Tidyline.aip the way a host and Windows see it.

Reads the PE headers, the export, import and delay-import tables and the
resource directory of the file, and reports every way in which it differs from
the plug-in library a host expects: a 32-bit x86 DLL that exports only
PluginMain, imports only from Windows system DLLs; with --windows-xp, one that
Windows XP loads (it imports only functions XP has, and its header names XP as
the oldest Windows it needs); and, with --resources, one that carries the
plug-in's resources in US English with a version block of --version.

Exit status 0 when the file passes, 1 with one line per fault otherwise.
"""

import argparse
import struct
import sys

MACHINE_I386 = 0x14C
FILE_DLL = 0x2000
PE32_MAGIC = 0x10B
ENTRY_POINT = "PluginMain"

# DLLs every Windows installation has; anything else would have to travel
# with the plug-in (libstdc++-6.dll, libgcc_s_dw2-1.dll, libwinpthread-1.dll).
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
    "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "shell32.dll",
    "user32.dll", "version.dll",
}

RT_BITMAP, RT_DIALOG, RT_STRING, RT_VERSION = 2, 5, 6, 16
LANG_EN_US = 1033


def string_block(first_id):
    """Resource id of the string-table block that holds string first_id."""
    return first_id // 16 + 1


# Every resource of the plug-in, by type and id; named types by their name.
EXPECTED_RESOURCES = {
    "PIPL": {16000},
    RT_DIALOG: {16050, 16051, 16100, 16200},
    RT_STRING: {string_block(16000), string_block(16048)},
    RT_BITMAP: {16502},
    RT_VERSION: {1},
}
TYPE_NAMES = {RT_BITMAP: "BITMAP", RT_DIALOG: "DIALOG", RT_STRING: "STRINGTABLE", RT_VERSION: "VERSIONINFO"}

PIPL_SIZE = 78
VS_FIXED_SIGNATURE = 0xFEEF04BD
VOS_NT_WINDOWS32 = 0x40004
VFT_DLL = 2


# Windows XP (NT 5.1) is the oldest Windows the plug-in loads on.
XP_VERSION = (5, 1)

# Functions of Windows XP's own DLLs, by DLL: the ones the plug-in's runtime
# (mingw-w64's, win32 thread model, linked in statically) imports. Each was
# checked present in XP two ways: the Windows headers as mingw-w64 gives them
# declare it when compiling for _WIN32_WINNT 0x0501 (KERNEL32 and USER32;
# GetTickCount64, for one, is not declared there), and ReactOS's export
# tables of these DLLs, which mark the exports that came with Vista and later
# by a version range from 0x600, list it without such a range. msvcrt's
# internal functions (_amsg_exit, _initterm, _lock...) are declared in no
# public header and rest on the export tables alone. A function missing here
# fails the check: verify it the same way before adding it.
XP_FUNCTIONS = {
    "kernel32.dll": {
        "CloseHandle", "CreateSemaphoreW", "DeleteCriticalSection", "EnterCriticalSection", "FreeLibrary",
        "GetCurrentThreadId", "GetLastError", "GetModuleHandleA", "GetModuleHandleW", "GetProcAddress",
        "InitializeCriticalSection", "IsDBCSLeadByteEx", "LeaveCriticalSection", "LoadLibraryA",
        "MultiByteToWideChar", "ReleaseSemaphore", "SetLastError", "Sleep", "TlsAlloc", "TlsFree", "TlsGetValue",
        "TlsSetValue", "VirtualProtect", "VirtualQuery", "WaitForSingleObject", "WideCharToMultiByte",
    },
    "user32.dll": {"GetKeyboardState"},
    "msvcrt.dll": {
        "__mb_cur_max", "_amsg_exit", "_errno", "_initterm", "_iob", "_lock", "_unlock", "abort", "atoi", "calloc",
        "fputc", "fputs", "free", "fwrite", "localeconv", "malloc", "memcpy", "memmove", "memset", "realloc",
        "setlocale", "strchr", "strcmp", "strerror", "strlen", "strncmp", "vfprintf", "wcslen",
    },
}


class Fault(Exception):
    """The file cannot be read as a PE image at all."""


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise Fault("no MZ header: not a Windows executable")
        pe = self.u32(0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise Fault("no PE signature")
        (self.machine, sections, _, _, _, optional_size, self.characteristics) = struct.unpack_from(
            "<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = self.u16(optional)
        if self.magic != PE32_MAGIC:
            raise Fault(f"optional header magic 0x{self.magic:x}, not PE32 (0x10b): not a 32-bit image")
        directory_count = self.u32(optional + 92)
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i)
                            for i in range(min(directory_count, 16))]
        self.directories += [(0, 0)] * (16 - len(self.directories))
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            name, virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset, raw_size))

    def u16(self, offset):
        return struct.unpack_from("<H", self.data, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.data, offset)[0]

    def offset(self, rva):
        for start, size, raw_offset, raw_size in self.sections:
            if start <= rva < start + size:
                if rva - start >= raw_size:
                    raise Fault(f"RVA 0x{rva:x} lies in uninitialised data")
                return raw_offset + rva - start
        raise Fault(f"RVA 0x{rva:x} lies in no section")

    def bytes_at(self, rva, size):
        start = self.offset(rva)
        if start + size > len(self.data):
            raise Fault(f"{size} bytes at RVA 0x{rva:x} run past the end of the file")
        return self.data[start:start + size]

    def text_at(self, rva):
        start = self.offset(rva)
        end = self.data.index(b"\0", start)
        return self.data[start:end].decode("ascii", "replace")

    def directory(self, index):
        rva, size = self.directories[index]
        return (rva, size) if rva else None


def export_names(image):
    """Names and the count of exported functions."""
    directory = image.directory(0)
    if directory is None:
        return [], 0
    base = image.offset(directory[0])
    (functions, names, _, name_table, _) = struct.unpack_from("<IIIII", image.data, base + 20)
    listed = [image.text_at(image.u32(image.offset(name_table) + 4 * i)) for i in range(names)]
    return listed, functions


def import_descriptors(image):
    """(DLL, delay-loaded, RVA of its table of imported names) for every imported DLL."""
    found = []
    directory = image.directory(1)
    if directory is not None:
        entry = image.offset(directory[0])
        while True:
            lookup, _, _, name, thunks = struct.unpack_from("<IIIII", image.data, entry)
            if not (lookup or name or thunks):
                break
            found.append((image.text_at(name), False, lookup or thunks))
            entry += 20
    directory = image.directory(13)
    if directory is not None:
        entry = image.offset(directory[0])
        while True:
            attributes, name, _, _, names = struct.unpack_from("<IIIII", image.data, entry)
            if name == 0:
                break
            # Old-style descriptors hold addresses, not RVAs.
            base = 0 if attributes & 1 else image_base(image)
            found.append((image.text_at(name - base), True, names - base))
            entry += 32
    return found


def imported_dlls(image):
    return [dll + (" (delay-loaded)" if delayed else "") for dll, delayed, _ in import_descriptors(image)]


def imported_functions(image):
    """(DLL, function) for every import, delay-loaded ones too; '#n' for one by ordinal."""
    found = []
    for dll, _, table in import_descriptors(image):
        entry = image.offset(table)
        while True:
            value = image.u32(entry)
            if value == 0:
                break
            found.append((dll, f"#{value & 0xFFFF}" if value & 0x80000000 else image.text_at(value + 2)))
            entry += 4
    return found


def image_base(image):
    pe = image.u32(0x3C)
    return image.u32(pe + 24 + 28)


def resources(image):
    """Every resource leaf as (type, id, language) -> (RVA, size)."""
    directory = image.directory(2)
    if directory is None:
        return {}
    root = image.offset(directory[0])

    def entries(table):
        named, numbered = struct.unpack_from("<HH", image.data, root + table + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", image.data, root + table + 16 + 8 * i)
            if name & 0x80000000:
                at = root + (name & 0x7FFFFFFF)
                length = image.u16(at)
                name = image.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            yield name, target

    found = {}
    for kind, kind_table in entries(0):
        if not kind_table & 0x80000000:
            raise Fault(f"resource type {kind!r} is a leaf, not a directory")
        for ident, id_table in entries(kind_table & 0x7FFFFFFF):
            if not id_table & 0x80000000:
                raise Fault(f"resource {kind!r}/{ident!r} is a leaf, not a directory")
            for language, leaf in entries(id_table & 0x7FFFFFFF):
                if leaf & 0x80000000:
                    raise Fault(f"resource {kind!r}/{ident!r}/{language!r} is a directory, not data")
                rva, size = struct.unpack_from("<II", image.data, root + leaf)
                found[(kind, ident, language)] = (rva, size)
    return found


def describe(kind, ident):
    if kind == RT_STRING and isinstance(ident, int):
        first = (ident - 1) * 16
        return f"STRINGTABLE block {ident} (strings {first} to {first + 15})"
    name = f'"{kind}"' if isinstance(kind, str) else TYPE_NAMES.get(kind, f"type {kind}")
    return f"{name} {ident}"


def check_headers(image, faults):
    if image.machine != MACHINE_I386:
        faults.append(f"machine 0x{image.machine:x}, not x86 (0x14c)")
    if not image.characteristics & FILE_DLL:
        faults.append(f"characteristics 0x{image.characteristics:04x} lack the DLL flag (0x2000)")


def check_windows_xp(image, faults):
    optional = image.u32(0x3C) + 24
    for what, at in (("OS version", 40), ("subsystem version", 48)):
        version = (image.u16(optional + at), image.u16(optional + at + 2))
        if version != XP_VERSION:
            faults.append(f"{what} {version[0]}.{version[1]} in the header, not Windows XP's "
                          f"{XP_VERSION[0]}.{XP_VERSION[1]}")
    for dll, function in imported_functions(image):
        known = XP_FUNCTIONS.get(dll.lower())
        if known is None:
            faults.append(f"imports {dll}!{function}, from a DLL whose Windows XP functions are not listed")
        elif function not in known:
            faults.append(f"imports {dll}!{function}, which is not on the list of Windows XP functions it may import")


def check_exports(image, faults):
    names, functions = export_names(image)
    if names != [ENTRY_POINT] or functions != 1:
        faults.append(f"exports {functions} function(s) named {names}, not only {ENTRY_POINT}")


def check_imports(image, faults):
    for dll in imported_dlls(image):
        if dll.split(" ")[0].lower() not in SYSTEM_DLLS:
            faults.append(f"imports {dll}, which is not a Windows system DLL")


def check_pipl(image, data, faults):
    if len(data) != PIPL_SIZE:
        faults.append(f'"PIPL" 16000 is {len(data)} bytes, not {PIPL_SIZE}')
        return
    count = struct.unpack_from("<i", data, 6)[0]
    offset = 10
    for _ in range(count):
        if offset + 16 > len(data):
            faults.append('"PIPL" 16000 ends inside a property')
            return
        vendor, key, _, length = struct.unpack_from("<IIii", data, offset)
        if key == int.from_bytes(b"wx86", "big"):
            entry = data[offset + 16:offset + 16 + length].split(b"\0")[0].decode("ascii", "replace")
            if entry not in export_names(image)[0]:
                faults.append(f'"PIPL" names the entry point {entry!r}, which the DLL does not export')
            return
        offset += 16 + (length + 3) // 4 * 4
    faults.append('"PIPL" 16000 has no "wx86" entry-point property')


def check_version(data, version, faults):
    # VS_VERSIONINFO: three words, the key "VS_VERSION_INFO", padding to a
    # 32-bit boundary, then VS_FIXEDFILEINFO.
    key = "VS_VERSION_INFO".encode("utf-16-le") + b"\0\0"
    if data[6:6 + len(key)] != key:
        faults.append("VERSIONINFO 1 does not start with VS_VERSION_INFO")
        return
    fixed = (6 + len(key) + 3) // 4 * 4
    if len(data) < fixed + 52:
        faults.append("VERSIONINFO 1 is too short for its fixed part")
        return
    (signature, _, file_ms, file_ls, product_ms, product_ls, flags_mask, flags, system, kind,
     subtype, _, _) = struct.unpack_from("<13I", data, fixed)
    if signature != VS_FIXED_SIGNATURE:
        faults.append(f"VERSIONINFO 1 fixed part has signature 0x{signature:08x}")
        return

    def quad(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    for what, value in (("file version", quad(file_ms, file_ls)), ("product version", quad(product_ms, product_ls))):
        if value != version:
            faults.append(f"{what} reads {'.'.join(map(str, value))}, not {'.'.join(map(str, version))}")
    expected = (("file flags mask", flags_mask, 0x3F), ("file flags", flags, 0x08),
                ("operating system", system, VOS_NT_WINDOWS32), ("file type", kind, VFT_DLL),
                ("file subtype", subtype, 0))
    for what, value, wanted in expected:
        if value != wanted:
            faults.append(f"version block {what} is 0x{value:x}, not 0x{wanted:x}")
    strings = "040904b0".encode("utf-16-le")
    if strings not in data:
        faults.append('version block has no "040904b0" (US English, Unicode) string block')
    translation = data.find("Translation".encode("utf-16-le"))
    if translation < 0 or struct.pack("<HH", 0x0409, 1200) not in data[translation:]:
        faults.append("version block lacks the translation 0x0409, 1200")


def check_resources(image, version, faults):
    found = resources(image)
    present = {}
    for (kind, ident, language) in found:
        present.setdefault((kind, ident), set()).add(language)
    expected = {(kind, ident) for kind, ids in EXPECTED_RESOURCES.items() for ident in ids}
    for kind, ident in sorted(expected - present.keys(), key=str):
        faults.append(f"resource {describe(kind, ident)} is missing")
    for kind, ident in sorted(present.keys() - expected, key=str):
        faults.append(f"unexpected resource {describe(kind, ident)}")
    for (kind, ident), languages in sorted(present.items(), key=str):
        if languages != {LANG_EN_US}:
            faults.append(f"resource {describe(kind, ident)} has languages {sorted(languages)}, not only 1033")
    # Contents are checked whatever their language, so that one fault does
    # not hide another.
    for (kind, ident, _), place in sorted(found.items(), key=str):
        if (kind, ident) == ("PIPL", 16000):
            check_pipl(image, image.bytes_at(*place), faults)
        elif (kind, ident) == (RT_VERSION, 1):
            check_version(image.bytes_at(*place), version, faults)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dll", help="the built plug-in library")
    parser.add_argument("--resources", action="store_true", help="also check the plug-in's resources")
    parser.add_argument("--version", help="the version the version block must carry, as 10.0.4.0 (with --resources)")
    parser.add_argument("--windows-xp", action="store_true",
                        help="also check that Windows XP loads it: its header and every function it imports")
    arguments = parser.parse_args()
    version = None
    if arguments.resources:
        try:
            version = tuple(int(part) for part in arguments.version.split("."))
        except (AttributeError, ValueError):
            parser.error("--resources needs --version with four numbers, as 10.0.4.0")
        if len(version) != 4:
            parser.error("--version needs four numbers, as 10.0.4.0")

    try:
        with open(arguments.dll, "rb") as file:
            image = Image(file.read())
        faults = []
        check_headers(image, faults)
        check_exports(image, faults)
        check_imports(image, faults)
        if arguments.windows_xp:
            check_windows_xp(image, faults)
        if arguments.resources:
            check_resources(image, version, faults)
    except (Fault, struct.error, ValueError, UnicodeDecodeError) as error:
        faults = [f"unreadable: {error}"]
    except OSError as error:
        faults = [f"cannot read: {error.strerror}"]

    for fault in faults:
        print(f"{arguments.dll}: {fault}")
    if not faults:
        print(f"{arguments.dll}: 32-bit x86 DLL exporting only {ENTRY_POINT}, importing only system DLLs"
              + (", loadable on Windows XP" if arguments.windows_xp else "")
              + (", resources as expected" if arguments.resources else ""))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
