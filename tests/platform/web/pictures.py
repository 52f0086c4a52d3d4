"""Pictures as lists of rows, top row first, each a bytes object of R, G, B: the
browser's captured frames and the native capture tool's PNG files, and their
difference."""
import os
import struct
import zlib


class Picture:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def region(self, x0, y0, x1, y1):
        return Picture(x1 - x0, y1 - y0, [row[x0 * 3:x1 * 3] for row in self.rows[y0:y1]])


def rmse_percent(a, b):
    """Root mean square difference of two pictures of one size, in percent of 255."""
    if (a.width, a.height) != (b.width, b.height):
        raise AssertionError('sizes differ: %dx%d and %dx%d' % (a.width, a.height, b.width, b.height))
    total = 0
    for row_a, row_b in zip(a.rows, b.rows):
        total += sum((x - y) * (x - y) for x, y in zip(row_a, row_b))
    count = a.width * a.height * 3
    return 100.0 * (total / count) ** 0.5 / 255.0


def read_png(path):
    """An 8-bit RGB or RGBA PNG (as tools/capture writes) as top-down RGB rows."""
    with open(path, 'rb') as file:
        data = file.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s: not a PNG file' % path)
    position, chunks, header = 8, [], None
    while position < len(data):
        length, kind = struct.unpack('>I4s', data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            chunks.append(body)
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError('%s: only 8-bit RGB or RGBA PNG without interlace is read here' % path)
    raw = zlib.decompress(b''.join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 255
        previous = line
        if channels == 4:
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[0::4], line[1::4], line[2::4]
            rows.append(bytes(rgb))
        else:
            rows.append(bytes(line))
    return Picture(width, height, rows)


def write_png(path, picture):
    """Top-down RGB rows as an 8-bit RGB PNG (written whole, then renamed)."""
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = b''.join(b'\x00' + row for row in picture.rows)
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', picture.width, picture.height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))
    partial = path + '.partial'
    with open(partial, 'wb') as file:
        file.write(data)
    os.replace(partial, path)
