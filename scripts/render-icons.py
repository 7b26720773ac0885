#!/usr/bin/env python3
"""Renders the program's icon sizes from its scalable design.

    scripts/render-icons.py            writes the PNGs beside the design
    scripts/render-icons.py --check    fails when a PNG there is not what
                                       the design renders to

The design is resources/icons/tavrolin.svg: rectangles on the whole units of
a 32-unit grid, filled or with a stroke, in one colour. It is rendered at
16, 22, 24, 32, 48, 64, 128 and 256 pixels into resources/icons/tavrolin-<size>.png
(the 32 pixel one is resources/icons/tavrolin.png, the name the program
reads), as two-colour PNGs like the original 32 x 32 design: a transparent
background and the design's colour. They are committed, so that the build
needs no renderer; run this again after changing the design.

Every edge lands on a pixel boundary, so each size is sharp. At 32, 64, 128
and 256 pixels that is plain scaling. At the other sizes the grid's spans
(margins, lines, bars, the gaps between them) are given whole pixels: each
its scaled length rounded, at least one pixel for a line or a gap inside the
icon, spans of the same length and role the same number of pixels, and the
remainder taken from or given to the spans whose rounding was furthest off,
so that the bars stay equal and the gaps between them too.

Standard library only.
"""
import math
import os
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(HERE, '..', 'resources', 'icons')
DESIGN = os.path.join(ICONS, 'tavrolin.svg')
SVG = '{http://www.w3.org/2000/svg}'


def output_name(size):
    return 'tavrolin.png' if size == 32 else f'tavrolin-{size}.png'


def whole(value, what):
    if abs(value - round(value)) > 1e-9:
        raise SystemExit(f'{DESIGN}: {what} {value} is not on a whole unit of the grid')
    return int(round(value))


def read_design(path):
    """The design's grid size, colour and ink rectangles (x0, y0, x1, y1)."""
    root = ET.parse(path).getroot()
    box = [float(v) for v in root.get('viewBox', '').replace(',', ' ').split()]
    if len(box) != 4 or box[0] != 0 or box[1] != 0 or box[2] != box[3]:
        raise SystemExit(f'{path}: the viewBox must be a square starting at 0 0')
    grid = whole(box[2], 'the grid size')
    colours = set()
    rects = []
    for element in root.iter():
        tag = element.tag.replace(SVG, '')
        if tag in ('svg', 'title', 'desc'):
            continue
        if tag != 'rect':
            raise SystemExit(f'{path}: <{tag}> cannot be rendered here, only <rect>')
        x, y = float(element.get('x', 0)), float(element.get('y', 0))
        w, h = float(element.get('width')), float(element.get('height'))
        fill = element.get('fill', '#000000')
        stroke = element.get('stroke', 'none')
        if fill != 'none':
            colours.add(fill.lower())
            rects.append(tuple(whole(v, 'an edge') for v in (x, y, x + w, y + h)))
        if stroke != 'none':
            colours.add(stroke.lower())
            half = float(element.get('stroke-width', 1)) / 2
            o = [whole(v, 'a stroke edge') for v in (x - half, y - half, x + w + half, y + h + half)]
            i = [whole(v, 'a stroke edge') for v in (x + half, y + half, x + w - half, y + h - half)]
            rects += [(o[0], o[1], o[2], i[1]), (o[0], i[3], o[2], o[3]),
                      (o[0], i[1], i[0], i[3]), (i[2], i[1], o[2], i[3])]
    if len(colours) != 1:
        raise SystemExit(f'{path}: the design must have exactly one colour, not {sorted(colours)}')
    colour = colours.pop()
    if not (colour.startswith('#') and len(colour) == 7):
        raise SystemExit(f'{path}: write the colour as #rrggbb, not {colour}')
    return grid, bytes.fromhex(colour[1:]), rects


def pixel_edges(grid, extents, size):
    """Maps each edge of one axis (design units) to a pixel position."""
    edges = sorted({0, grid} | {e for extent in extents for e in extent})
    spans = list(zip(edges, edges[1:]))
    scale = size / grid
    groups = {}
    for index, (a, b) in enumerate(spans):
        border = a == 0 or b == grid
        key = (b - a, (a, b) in extents, border)
        groups.setdefault(key, []).append(index)
    pixels = {}
    for key in groups:
        length, _, border = key
        pixels[key] = max(0 if border else 1, math.floor(length * scale + 0.5))

    def total():
        return sum(pixels[key] * len(members) for key, members in groups.items())

    # Lines and bars keep their rounded widths (the same in both axes);
    # the space between them takes the remainder, and a line or bar gives
    # or takes a pixel only where no space can.
    for _ in range(4 * size):
        excess = total() - size
        if excess == 0:
            break
        step = -1 if excess > 0 else 1
        candidates = []
        for key, members in groups.items():
            length, ink, border = key
            if step < 0 and pixels[key] <= (0 if border else 1):
                continue
            # How far the span is off its exact length, in the direction
            # the step corrects.
            off = (pixels[key] - length * scale) * -step
            fits = len(members) <= abs(excess)
            candidates.append((not fits, ink, -off, len(members), key))
        if not candidates:
            break
        key = min(candidates)[-1]
        pixels[key] += step
    if total() != size:
        raise SystemExit(f'{DESIGN}: cannot fit the design into {size} pixels')
    position = {0: 0}
    for index, (a, b) in enumerate(spans):
        key = next(k for k, members in groups.items() if index in members)
        position[b] = position[a] + pixels[key]
    return position


def render(grid, rects, size):
    """The design at `size` pixels: rows of booleans (ink or not)."""
    xs = pixel_edges(grid, {(r[0], r[2]) for r in rects}, size)
    ys = pixel_edges(grid, {(r[1], r[3]) for r in rects}, size)
    image = [[False] * size for _ in range(size)]
    for x0, y0, x1, y1 in rects:
        for y in range(ys[y0], ys[y1]):
            for x in range(xs[x0], xs[x1]):
                image[y][x] = True
    return image


def png(image, colour):
    """A one-bit PNG: index 0 transparent (white), index 1 the colour."""
    size = len(image)
    raw = bytearray()
    for row in image:
        raw.append(0)
        for start in range(0, size, 8):
            byte = 0
            for bit, ink in enumerate(row[start:start + 8]):
                if ink:
                    byte |= 0x80 >> bit
            raw.append(byte)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 1, 3, 0, 0, 0))
            + chunk(b'PLTE', b'\xff\xff\xff' + colour) + chunk(b'tRNS', b'\x00')
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def png_contents(data):
    """What a PNG shows, whatever its compression: its header, palette,
    transparency and pixel rows."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos, chunks, idat = 8, {}, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IDAT':
            idat += body
        else:
            chunks[kind] = body
        pos += 12 + length
    return (chunks.get(b'IHDR'), chunks.get(b'PLTE'), chunks.get(b'tRNS'), zlib.decompress(idat))


def main():
    check = sys.argv[1:] == ['--check']
    if sys.argv[1:] and not check:
        raise SystemExit(__doc__)
    grid, colour, rects = read_design(DESIGN)
    stale = []
    for size in SIZES:
        data = png(render(grid, rects, size), colour)
        path = os.path.join(ICONS, output_name(size))
        if check:
            try:
                with open(path, 'rb') as existing:
                    current = png_contents(existing.read())
            except (OSError, ValueError, zlib.error):
                current = None
            if current != png_contents(data):
                stale.append(os.path.relpath(path))
        else:
            with open(path, 'wb') as out:
                out.write(data)
    if stale:
        raise SystemExit('not what resources/icons/tavrolin.svg renders to (run '
                         'scripts/render-icons.py): ' + ' '.join(stale))


if __name__ == '__main__':
    main()
