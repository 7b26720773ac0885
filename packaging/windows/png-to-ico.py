#!/usr/bin/env python3
"""Writes the Windows icon file (.ico) of the program from its PNG design.

    png-to-ico.py <design.png>... <out.ico>

The design is a small PNG with a palette (transparency from its tRNS chunk)
or RGB(A); more than one PNG are renderings of it at their sizes. The icon
holds it at 16, 32, 48 and 256 pixels: a rendering of that size where one
is given, else the first PNG scaled by whole
steps where it can be (each design pixel a square of pixels, so that the
lines stay sharp) and by area averaging below the design's size. The small
sizes are 32-bit DIBs, which every part of Windows reads (NSIS included);
the 256 one is PNG-compressed, as Windows Vista and later expect.
Standard library only.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path}: not a PNG file')
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunks.append((kind, data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    header = dict(chunks)[b'IHDR']
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', header)
    if interlace:
        raise SystemExit(f'{path}: interlaced PNG is not supported')
    palette = dict(chunks).get(b'PLTE', b'')
    alpha = dict(chunks).get(b'tRNS', b'')
    raw = zlib.decompress(b''.join(body for kind, body in chunks if kind == b'IDAT'))
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    step = max(1, bits // 8)
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b = previous[i]
            c = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    pixels = []
    for line in rows:
        row = []
        for x in range(width):
            if bits < 8:
                value = (line[x * bits // 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1)
                sample = [value]
            else:
                sample = list(line[x * step:(x + 1) * step]) if depth == 8 else None
                if sample is None:
                    raise SystemExit(f'{path}: 16-bit PNG is not supported')
            if colour == 3:
                r, g, b = palette[3 * sample[0]:3 * sample[0] + 3]
                a = alpha[sample[0]] if sample[0] < len(alpha) else 255
            elif colour == 0:
                r = g = b = sample[0] * 255 // ((1 << depth) - 1)
                a = 255
            elif colour == 4:
                r = g = b = sample[0]
                a = sample[1]
            else:
                r, g, b = sample[:3]
                a = sample[3] if colour == 6 else 255
            row.append((r, g, b, a))
        pixels.append(row)
    return width, height, pixels


def scaled(pixels, width, size):
    if size >= width:
        factor = size // width
        return [[row[x // factor] for x in range(size)] for row in pixels for _ in range(factor)]
    factor = width // size
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            block = [pixels[y * factor + j][x * factor + i] for j in range(factor) for i in range(factor)]
            a = sum(p[3] for p in block)
            if a == 0:
                row.append((0, 0, 0, 0))
                continue
            row.append(tuple(sum(p[c] * p[3] for p in block) // a for c in range(3)) + (a // len(block),))
        out.append(row)
    return out


def dib(pixels, size):
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + colour + bytes(mask)


def png(pixels, size):
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    renderings = {}
    for path in sys.argv[1:-1]:
        size, height, image = read_png(path)
        if size != height:
            raise SystemExit(f'{path}: the design must be square')
        renderings.setdefault(size, image)
    width, _, pixels = read_png(sys.argv[1])
    images = []
    for size in (16, 32, 48, 256):
        if size in renderings:
            image = renderings[size]
        elif size % width == 0 or width % size == 0:
            image = scaled(pixels, width, size)
        elif (width * 3) % size == 0:
            # 1.5 times, say: three times up, then averaged down.
            image = scaled(scaled(pixels, width, width * 3), width * 3, size)
        else:
            continue
        images.append((size, png(image, size) if size == 256 else dib(image, size)))
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, body in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    out += b''.join(body for _, body in images)
    open(sys.argv[-1], 'wb').write(out)


main()
