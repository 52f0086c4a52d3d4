#!/usr/bin/env python3
"""The viewer harness's own measures and its reading of the table: what would
let a case pass on a broken program if it were wrong."""

import array
import math
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from driver import CaseFailed, Geometry, Picture, Region, control_point  # noqa: E402
from player import sound_levels  # noqa: E402
from table import load_cases, table_errors  # noqa: E402
from xsession import display_candidates, sdl_verdict  # noqa: E402


def pcm(samples) -> bytes:
    a = array.array("h", samples)
    if sys.byteorder != "little":
        a.byteswap()
    return a.tobytes()


class Table(unittest.TestCase):
    def test_the_table_reads_without_errors(self):
        self.assertGreater(len(load_cases()), 0)

    def test_a_misspelt_or_unknown_word_is_refused(self):
        good = {"name": "A", "what": "a", "screen": "800x600", "steps": [{"do": "start"}]}
        cases = [
            ({"steps": [{"do": "exit", "cod": 0}]}, "unknown key cod"),
            ({"steps": [{"do": "look", "regions": [{"at": "1x1+0+0", "mean_abve": 0.1}]}]}, "region key mean_abve"),
            ({"steps": [{"do": "exitt"}]}, 'no step "exitt"'),
            ({"skip": {"windws": "why"}}, "no platform windws"),
            ({"steps": [{"do": "drawn", "on": ["linx"]}]}, "no platform linx"),
            ({"sound": "loud"}, "sound = loud"),
            ({"wmm": True}, "unknown key wmm"),
        ]
        for change, said in cases:
            with self.subTest(said=said):
                errors = table_errors([dict(good, **change)])
                self.assertTrue(any(said in e for e in errors), errors)
        self.assertEqual(table_errors([good]), [])
        self.assertIn("case A is named twice", table_errors([good, good]))


class Sound(unittest.TestCase):
    def test_levels_of_known_signals(self):
        sine = [round(16384 * math.sin(2 * math.pi * 440 * i / 44100)) for i in range(44100)]
        cases = [
            ("silence", [0] * 1000, 0.0, 0.0),
            ("full-scale square", [32767, -32768] * 500, 1.0, 1.0),
            ("half-scale sine", sine, 0.5 / math.sqrt(2), 0.5),
        ]
        for what, samples, rms, peak in cases:
            with self.subTest(what):
                got_rms, got_peak = sound_levels(pcm(samples))
                self.assertAlmostEqual(got_rms, rms, places=3)
                self.assertAlmostEqual(got_peak, peak, places=3)

    def test_an_odd_byte_at_the_end_is_left_out(self):
        self.assertEqual(sound_levels(pcm([100, -100]) + b"\x01"), sound_levels(pcm([100, -100])))


class Pictures(unittest.TestCase):
    def picture(self, pixels, width):
        return Picture(width, len(pixels) // width, bytes(v for p in pixels for v in p))

    def test_ppm_with_a_comment(self):
        p = Picture.from_ppm(b"P6\n# made by hand\n2 1\n255\n" + bytes([0, 0, 0, 255, 255, 255]))
        self.assertEqual((p.width, p.height), (2, 1))
        self.assertAlmostEqual(p.mean(), 0.5)

    def test_a_16_bit_ppm_is_refused_not_misread(self):
        with self.assertRaises(ValueError):
            Picture.from_ppm(b"P6\n1 1\n65535\n" + bytes(6))

    def test_measures(self):
        black, white, red = (0, 0, 0), (255, 255, 255), (255, 0, 0)
        flat = self.picture([black] * 4, 2)
        self.assertEqual(flat.spread(), 0)
        self.assertGreater(self.picture([black, white, black, white], 2).spread(), 0.4)
        one_off = self.picture([black, black, red, black], 2)
        self.assertEqual(one_off.changed_pixels(flat), 1)
        self.assertAlmostEqual(one_off.mean_difference(flat), 255 / (255 * 12))
        self.assertAlmostEqual(one_off.crop(Region(1, 1, 0, 1)).mean(), 0.2126)

    def test_a_region_off_the_picture_fails_the_case(self):
        with self.assertRaises(CaseFailed):
            self.picture([(0, 0, 0)] * 4, 2).crop(Region(2, 2, 1, 0))


class Places(unittest.TestCase):
    def test_display_candidates(self):
        self.assertEqual(display_candidates(None, 7), [None])
        self.assertEqual(display_candidates("150", 7), [150])
        got = display_candidates("100-103", 6)
        self.assertEqual(got[0], 102)  # from the process id's place in the range
        self.assertEqual(sorted(got), [100, 101, 102, 103])
        for bad in ("103-100", "a-b", ":5"):
            with self.subTest(bad), self.assertRaises(CaseFailed):
                display_candidates(bad, 1)

    def test_controls_scale_with_the_dialog(self):
        self.assertEqual(control_point("OK", Geometry(0, 0, 384, 350)), (204, 324))
        with self.assertRaises(CaseFailed):
            control_point("Okay", Geometry(0, 0, 384, 350))

    def test_sdl_verdict(self):
        compat = "7f0 r-xp /usr/lib/x86_64-linux-gnu/sdl2-compat/libSDL2-2.0.so.0\n7f1 /usr/lib/libSDL3.so.0\n"
        self.assertEqual(sdl_verdict(compat)[1], True)
        self.assertEqual(sdl_verdict("7f0 /usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0.2600.5\n")[1], False)
        self.assertEqual(sdl_verdict(""), ("none found", False))


if __name__ == "__main__":
    unittest.main()
