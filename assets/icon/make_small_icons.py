#!/usr/bin/env python3
"""Draws the program's small icons, 16 x 16 and 24 x 24, for their size.

    make_small_icons.py [FOLDER]     writes FOLDER/16.png and FOLDER/24.png
                                     (default: the folder of this script)

The large icon (docs/icon.png) is the intro's scene; scaled down to 16 pixels it
is a blur. These are the same scene drawn again with whole pixels: a chrome
ball in front of a striped sun setting over the sea, in a dark frame with
rounded corners. Every pixel is one of a small palette, placed by simple
shapes sampled at the pixel's centre, so edges stay sharp; the ball's light
and the sun's stripe are placed per size. The PNGs are committed beside this
script; run it again after changing it. Needs only Python.
"""
import math
import os
import struct
import sys
import zlib

# The palette: the scene's sunset, as few colours as read at this size.
CLEAR = (0, 0, 0, 0)
FRAME = (20, 12, 30, 255)
SKY = [(38, 22, 70, 255), (70, 30, 100, 255), (120, 40, 120, 255), (180, 60, 120, 255),
       (225, 95, 100, 255), (245, 140, 80, 255)]
SUN = (255, 214, 92, 255)
SUN_LOW = (255, 160, 60, 255)
SEA = (48, 24, 70, 255)
SEA_DEEP = (30, 16, 48, 255)
GLINT = (250, 170, 80, 255)
BALL_EDGE = (24, 14, 36, 255)
BALL_DARK = (70, 50, 100, 255)
BALL_MID = (150, 130, 185, 255)
BALL_LIGHT = (215, 205, 235, 255)
BALL_WARM = (240, 150, 90, 255)
SHINE = (255, 255, 255, 255)

# Per size: horizon row, the sun (centre x, radius), the ball (centre x, y,
# radius), the sun's stripe rows, and where the ball's highlight goes.
LAYOUTS = {
    16: dict(horizon=9, sun=(11.5, 3.7), ball=(5.2, 10.0), radius=3.9, stripes=[], shine=[(3, 8), (4, 7)],
             glints=[(10, 10), (11, 10), (12, 10), (13, 10), (11, 12), (12, 12)]),
    24: dict(horizon=14, sun=(17.0, 5.4), ball=(7.6, 15.0), radius=5.9, stripes=[12],
             shine=[(4, 12), (5, 11), (5, 12), (6, 11)],
             glints=[(13, 15), (14, 15), (15, 15), (16, 15), (17, 15), (18, 15), (19, 15), (20, 15),
                     (15, 17), (16, 17), (17, 17), (18, 17), (19, 17), (16, 19), (17, 19), (18, 19)]),
}


def draw(size):
    layout = LAYOUTS[size]
    horizon = layout['horizon']
    sun_x, sun_r = layout['sun']
    ball_x, ball_y = layout['ball']
    ball_r = layout['radius']
    pixels = [[CLEAR] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            cx, cy = x + 0.5, y + 0.5
            if y < horizon:
                # Sky bands from night at the top to the glow over the sea.
                band = min(len(SKY) - 1, int(len(SKY) * y / horizon))
                colour = SKY[band]
                if math.hypot(cx - sun_x, cy - horizon) <= sun_r and y not in layout['stripes']:
                    colour = SUN if cy < horizon - sun_r * 0.45 else SUN_LOW
            else:
                colour = SEA if y < horizon + (size - horizon) // 2 else SEA_DEEP
                if (x, y) in layout['glints']:
                    colour = GLINT
            # The ball: a dark rim, the sky reflected above, the sunset below.
            d = math.hypot(cx - ball_x, cy - ball_y)
            if d <= ball_r:
                up = (cy - ball_y) / ball_r          # -1 top .. 1 bottom
                left = (cx - ball_x) / ball_r
                if d > ball_r - 1.0:
                    colour = BALL_EDGE
                elif up > 0.12:
                    # Below its own horizon the ball holds the sunset, lit from the right.
                    colour = BALL_WARM if left > -0.35 and up < 0.75 else BALL_DARK
                elif up > -0.12:
                    colour = BALL_EDGE
                elif left + up < -0.75:
                    colour = BALL_LIGHT
                else:
                    colour = BALL_MID
            pixels[y][x] = colour
    for x, y in layout['shine']:
        pixels[y][x] = SHINE
    # The frame: one dark pixel round the edge, corners cut off.
    last = size - 1
    for i in range(size):
        for x, y in ((i, 0), (i, last), (0, i), (last, i)):
            pixels[y][x] = FRAME
    for x, y in ((0, 0), (last, 0), (0, last), (last, last)):
        pixels[y][x] = CLEAR
    return pixels


def png(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for size in sorted(LAYOUTS):
        path = os.path.join(folder, '%d.png' % size)
        with open(path + '.tmp', 'wb') as out:
            out.write(png(draw(size)))
        os.replace(path + '.tmp', path)
        print(path)


if __name__ == '__main__':
    main()
