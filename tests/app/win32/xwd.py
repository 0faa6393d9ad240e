"""Reads the X window dumps that xwd writes (ZPixmap, 24 or 32 bits a pixel),
enough to look at the colours of a screenshot and to save it as PNG."""
import struct
import zlib


class Picture:
    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size = fields[0]
        (self.width, self.height) = (fields[4], fields[5])
        byte_order, bits_per_pixel, self._stride = fields[7], fields[11], fields[12]
        masks = fields[14:17]
        ncolors = fields[19]
        if bits_per_pixel not in (24, 32) or masks != (0xFF0000, 0xFF00, 0xFF):
            raise ValueError("not a true-colour dump with 8 bits a channel")
        self._bytes = bits_per_pixel // 8
        self._little = byte_order == 0
        self._pixels = data[header_size + 12 * ncolors:]

    def pixel(self, x, y):
        """(red, green, blue) at x, y."""
        at = y * self._stride + x * self._bytes
        raw = self._pixels[at:at + self._bytes]
        value = int.from_bytes(raw, "little" if self._little else "big")
        return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)

    def png(self, path, box=None):
        """Saves the picture, or the box (left, top, width, height) of it."""
        left, top, width, height = box or (0, 0, self.width, self.height)
        rows = bytearray()
        for y in range(top, top + height):
            rows.append(0)
            for x in range(left, left + width):
                rows.extend(self.pixel(x, y))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(bytes(rows))))
            out.write(chunk(b"IEND", b""))


def load(path):
    with open(path, "rb") as dump:
        return Picture(dump.read())
