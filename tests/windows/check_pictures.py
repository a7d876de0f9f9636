#!/usr/bin/env python3
"""Checks the pictures that the Windows scenario run saved of its dialogs.

Reads the run's results: every dialog a scenario showed must have a picture,
and every picture must be a sound PNG file (signature, chunk checksums, image
data that inflates to the stated size) that shows something (not one flat
colour). The about box's picture must contain, pixel for pixel, the about
bitmap (resource 16502) read from the plug-in library itself: that is what a
user sees of the bitmap.

Exit status 0 when every picture passes, 1 with one line per fault otherwise.
"""

import argparse
import os
import struct
import sys
import zlib

import check_dll

ABOUT_BITMAP = 16502


def wine_path(path):
    """Z:\\work\\x.png -> /work/x.png (drive Z: is the Unix root under wine)."""
    if len(path) > 2 and path[1] == ":" and path[0].upper() == "Z":
        path = path[2:]
    return path.replace("\\", "/")


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB PNG without filters."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, chunks = 8, []
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack_from(">I", data, at + 8 + length)
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError(f"chunk {kind!r} fails its checksum")
        chunks.append((kind, body))
        at += 12 + length
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise ValueError("chunks not in IHDR ... IEND order")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, colour, interlace) != (8, 2, 0):
        raise ValueError(f"not 8-bit RGB without interlacing (depth {depth}, colour type {colour})")
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = 1 + 3 * width
    if len(raw) != stride * height:
        raise ValueError(f"image data of {len(raw)} bytes for {width} by {height} pixels")
    rows = []
    for y in range(height):
        if raw[y * stride] != 0:
            raise ValueError(f"row {y} uses filter {raw[y * stride]}")
        rows.append(raw[y * stride + 1:(y + 1) * stride])
    return width, height, rows


def bitmap_rows(dll, ident):
    """Top-down RGB rows of a 24-bit bitmap resource of the library."""
    with open(dll, "rb") as file:
        image = check_dll.Image(file.read())
    places = [place for (kind, name, _), place in check_dll.resources(image).items()
              if kind == check_dll.RT_BITMAP and name == ident]
    if not places:
        raise ValueError(f"{dll} has no bitmap {ident}")
    dib = image.bytes_at(*places[0])
    size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", dib)
    if bits != 24 or compression != 0:
        raise ValueError(f"bitmap {ident} is not 24-bit uncompressed")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        start = size + y * stride
        bgr = dib[start:start + width * 3]
        rows.append(bytes(b for i in range(0, len(bgr), 3) for b in (bgr[i + 2], bgr[i + 1], bgr[i])))
    return rows if height < 0 else rows[::-1]


def contains(rows, part):
    """Whether the picture rows contain the sub-image `part` at some pixel position."""
    first = part[0]
    for y in range(len(rows) - len(part) + 1):
        at = rows[y].find(first)
        while at != -1:
            if at % 3 == 0 and all(rows[y + i][at:at + len(p)] == p for i, p in enumerate(part)):
                return True
            at = rows[y].find(first, at + 1)
    return False


def shown_and_pictured(results):
    """Per scenario: the number of dialogs it showed, and its pictures."""
    scenarios, current = {}, None
    with open(results, encoding="utf-8") as file:
        for line in file:
            line = line.rstrip("\r\n")
            if line.startswith("scenario "):
                current = line.split(" ", 1)[1]
                scenarios[current] = [0, []]
            elif current and line.startswith("dialog "):
                scenarios[current][0] += 1
            elif current and line.startswith("# picture "):
                scenarios[current][1].append(wine_path(line[len("# picture "):]))
    return scenarios


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results", help="results of the Windows scenario run")
    parser.add_argument("dll", help="the plug-in library whose about bitmap the about box shows")
    arguments = parser.parse_args()

    faults, checked, about_seen = [], 0, False
    scenarios = shown_and_pictured(arguments.results)
    if not scenarios:
        faults.append("the results name no scenario")
    try:
        about_bitmap = bitmap_rows(arguments.dll, ABOUT_BITMAP)
    except (OSError, ValueError, check_dll.Fault, struct.error) as error:
        faults.append(f"cannot read the about bitmap: {error}")
        about_bitmap = None
    for scenario, (shown, pictures) in scenarios.items():
        if len(pictures) != shown:
            faults.append(f"{scenario}: {shown} dialogs shown, {len(pictures)} pictures")
        for picture in pictures:
            name = os.path.basename(picture)
            try:
                width, height, rows = read_png(picture)
            except (OSError, ValueError, zlib.error, struct.error) as error:
                faults.append(f"{name}: {error}")
                continue
            checked += 1
            if len({bytes(row[i:i + 3]) for row in rows for i in range(0, len(row), 3)}) < 3:
                faults.append(f"{name}: {width} by {height} pixels of fewer than three colours")
            if name.endswith("-about-dialog.png") and about_bitmap is not None:
                about_seen = True
                if not contains(rows, about_bitmap):
                    faults.append(f"{name}: the about bitmap {ABOUT_BITMAP} does not show")
    if not about_seen:
        faults.append("no picture of the about box")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"check_pictures: {checked} pictures of dialogs, all sound; the about box shows bitmap {ABOUT_BITMAP}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
