"""A small PNG reader (zlib only) for comparing screenshots without PIL: 8-bit grey, grey+alpha,
RGB, RGBA and palette images, not interlaced — what Chromium, cairo and the game write."""

import struct
import zlib

_CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class PngError(ValueError):
    pass


def decode(data):
    """(width, height, rgba bytes) of a PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError("not a PNG")
    pos, idat, palette, trns = 8, [], None, None
    width = height = depth = ctype = interlace = None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise PngError("cut short")
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if width is None:
        raise PngError("no header")
    if depth != 8 or ctype not in _CHANNELS or interlace:
        raise PngError(f"unsupported PNG (depth {depth}, colour type {ctype}, interlace {interlace})")
    ch = _CHANNELS[ctype]
    raw = zlib.decompress(b"".join(idat))
    stride = width * ch
    if len(raw) < height * (stride + 1):
        raise PngError("pixel data cut short")
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for i in range(ch, stride):
                line[i] = (line[i] + line[i - ch]) & 255
        elif f == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif f == 3:
            for i in range(stride):
                left = line[i - ch] if i >= ch else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif f == 4:
            for i in range(stride):
                a = line[i - ch] if i >= ch else 0
                b = prev[i]
                c = prev[i - ch] if i >= ch else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        elif f != 0:
            raise PngError(f"bad filter {f} on row {y}")
        rows.append(line)
        prev = line
    px = bytes(b"".join(rows))
    if ch == 4:
        return width, height, px
    out = bytearray(width * height * 4)
    if ch == 3:
        out[0::4], out[1::4], out[2::4] = px[0::3], px[1::3], px[2::3]
        out[3::4] = b"\xff" * (width * height)
    elif ch == 1 and ctype == 0:
        out[0::4] = out[1::4] = out[2::4] = px
        out[3::4] = b"\xff" * (width * height)
    elif ch == 2:
        out[0::4] = out[1::4] = out[2::4] = px[0::2]
        out[3::4] = px[1::2]
    else:
        if palette is None:
            raise PngError("palette image without a palette")
        alpha = (trns or b"") + b"\xff" * 256
        table = [bytes((palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], alpha[i]))
                 if 3 * i + 2 < len(palette) else b"\0\0\0\xff" for i in range(256)]
        out = bytearray(b"".join(table[i] for i in px))
    return width, height, bytes(out)


def rmse(a, b):
    """Root mean square difference of two same-sized RGBA images, channels as 0..1."""
    (wa, ha, pa), (wb, hb, pb) = a, b
    if (wa, ha) != (wb, hb):
        raise PngError(f"sizes differ: {wa}x{ha} against {wb}x{hb}")
    # Summed through a histogram of differences: pure Python over ~3 M channels stays quick.
    hist = [0] * 256
    for x, y in zip(pa, pb):
        hist[x - y if x >= y else y - x] += 1
    total = sum(d * d * n for d, n in enumerate(hist))
    return (total / len(pa)) ** 0.5 / 255.0


def encode_rgba(width, height, rgba):
    """A plain RGBA PNG (for fixtures and for saving a difference)."""
    raw = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
