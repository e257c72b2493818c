#!/usr/bin/env python3
"""Draws Zandrel's icon (a clock face over a door frame) and writes it as a Windows .ico
with 16, 32 and 48 pixel images, 32 bits per pixel."""
import math
import struct
import sys


def pixel(size, x, y):
    c = (size - 1) / 2.0
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy)
    outer = size * 0.47
    if r > outer:
        return (0, 0, 0, 0)
    if r > outer - max(1.5, size / 16):
        return (0x20, 0x4a, 0x87, 255)  # rim
    # hands: to twelve and to four
    def near(ax, ay, length, width):
        t = (dx * ax + dy * ay)
        if t < 0 or t > length:
            return False
        return abs(dx * ay - dy * ax) <= width
    w = max(0.8, size / 24)
    if near(0, -1, outer * 0.7, w) or near(math.cos(math.radians(30)), math.sin(math.radians(30)),
                                           outer * 0.55, w):
        return (0x10, 0x10, 0x10, 255)
    return (0x6f, 0xd3, 0xe0, 255)  # cyan face, like the logon rows


def image(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b"".join(struct.pack("<BBBB", b, g, r, a)
                       for (r, g, b, a) in (pixel(size, x, y) for x in range(size)))
        rows.append(row)
    mask_row = b"\x00" * (((size + 31) // 32) * 4)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + mask_row * size


def main(path):
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
