#!/usr/bin/env python3
"""Compares the edges of two screenshots of the same frame with a multisampled reference.

    tools/compare-edges.py REFERENCE.png CANDIDATE.png [HARD.png] [--crop X,Y,W,H --zoom N --out OUT.png]

REFERENCE is the four-sample picture, CANDIDATE the filtered one, HARD (optional) the same frame
with one sample and no filter. The edge pixels are those where the reference and the hard
picture differ by more than a few levels (or, without HARD, where a reference pixel differs
from its right or upper neighbour); for them it prints the mean distance of each picture from the reference. With --crop the
same rectangle of every picture is written side by side, each pixel blown up N times, so the
stair steps can be looked at. Plain Python: no imaging library needed.
"""

import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    pos = 8
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA only"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    i = 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1 : i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    rgb = bytearray()
    for line in rows:
        if channels == 3:
            rgb += line
        else:
            for j in range(width):
                rgb += line[j * 4 : j * 4 + 3]
    return width, height, rgb


def write_png(path, width, height, rgb):
    raw = b"".join(b"\x00" + bytes(rgb[y * width * 3 : (y + 1) * width * 3]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def distance(a, i, b):
    return max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))


def main(argv):
    args = []
    options = {}
    i = 0
    while i < len(argv):
        if argv[i].startswith("--"):
            options[argv[i]] = argv[i + 1]
            i += 2
        else:
            args.append(argv[i])
            i += 1
    pictures = [read_png(p) for p in args[:3]]
    width, height, reference = pictures[0]
    for w, h, _ in pictures[1:]:
        assert (w, h) == (width, height), "the pictures differ in size"
    hard = pictures[2][2] if len(pictures) > 2 else None
    edges = []
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            i = (y * width + x) * 3
            if hard is not None:
                if distance(reference, i, hard) > 8:
                    edges.append(i)
            elif max(distance(reference, i, reference[:i] + reference[i + 3 * d :]) for d in (1, width)) > 8:
                edges.append(i)
    print("edge pixels: %d of %d" % (len(edges), width * height))
    for name, (_, _, picture) in zip(args, pictures):
        if not edges:
            break
        total = sum(distance(reference, i, picture) for i in edges)
        close = sum(1 for i in edges if distance(reference, i, picture) <= 16)
        print("%s: mean distance from the reference on edges %.1f levels, within 16 levels %.0f%%"
              % (name, total / len(edges), 100.0 * close / len(edges)))
    if "--crop" in options:
        x0, y0, w, h = (int(v) for v in options["--crop"].split(","))
        zoom = int(options.get("--zoom", "8"))
        out_w = (w * zoom + 4) * len(pictures)
        out = bytearray(out_w * h * zoom * 3)
        for k, (_, _, picture) in enumerate(pictures):
            for y in range(h * zoom):
                # PNG rows run top down; the screenshots are stored the same way.
                sy = y0 + y // zoom
                for x in range(w * zoom):
                    sx = x0 + x // zoom
                    i = (sy * width + sx) * 3
                    o = (y * out_w + k * (w * zoom + 4) + x) * 3
                    out[o : o + 3] = picture[i : i + 3]
        write_png(options.get("--out", "edges.png"), out_w, h * zoom, out)


if __name__ == "__main__":
    main(sys.argv[1:])
