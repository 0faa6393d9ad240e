"""Writes a PNG's pixels as raw 8-bit RGBA rows, top to bottom, for a program
to take as they are (QImage::Format_RGBA8888) instead of decoding the PNG at
every start. Takes what rsvg-convert writes: 8-bit RGBA, not interlaced.

    png-pixels.py IN.png OUT.rgba
"""
import struct
import sys
import zlib


def pixels(png):
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    offset, header, data = 8, None, b""
    while offset < len(png):
        length, kind = struct.unpack_from(">I4s", png, offset)
        chunk = png[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            data += chunk
        offset += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"not 8-bit RGBA without interlace: {depth}, {colour}, {interlace}")
    raw, stride, rows, previous = zlib.decompress(data), 4 * width, [], bytearray(4 * width)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = row[x - 4] if x >= 4 else 0
            up, corner = previous[x], previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[x] = (row[x] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                    else corner)) & 0xFF
        rows.append(bytes(row))
        previous = row
    return b"".join(rows)


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as source:
        out = pixels(source.read())
    with open(sys.argv[2], "wb") as target:
        target.write(out)
