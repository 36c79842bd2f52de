"""A small pixel canvas written as a 24-bit BMP file, shared by the picture
generators (toolbar pictures, function-block forms)."""
import struct

WHITE = (0xFF, 0xFF, 0xFF)


class Canvas:
    def __init__(self, w, h, background=WHITE):
        self.w, self.h = w, h
        self.px = [[background] * w for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.dot(x, y, c)
                elif fill:
                    self.dot(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def text(self, x, y, s, c, font, scale=1):
        """Text in a pixel font ({char: rows of "#"/"." strings}) from (x, y), top
        left; unknown characters leave a gap. Returns the width drawn."""
        cx = x
        for ch in s:
            rows = font.get(ch)
            if rows:
                for r, row in enumerate(rows):
                    for k, bit in enumerate(row):
                        if bit == "#":
                            for dy in range(scale):
                                for dx in range(scale):
                                    self.dot(cx + k * scale + dx, y + r * scale + dy, c)
            cx += (len(next(iter(font.values()))[0]) + 1) * scale
        return cx - x

    def bmp(self):
        row = self.w * 3
        pad = (4 - row % 4) % 4
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            for (r, g, b) in self.px[y]:
                data += bytes((b, g, r))
            data += b"\0" * pad
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return header + info + bytes(data)
