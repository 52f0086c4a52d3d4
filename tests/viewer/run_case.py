#!/usr/bin/env python3
"""Plays one case of cases.toml on one platform's driver.

    run_case.py --platform linux --case Scene --program build/intro [--out DIR]
    run_case.py --list [--platform linux]     the cases, one a line (CMake reads it)

Exit code 0 when the case passed, 1 when it failed (the reason on standard
error), 77 when the platform cannot meet it (the table's reason) or the machine
lacks what it needs. The whole case has a hard time limit (--limit seconds,
default: the case's timeout less ten, stretched by the driver's slowness), after
which it fails and cleans up. Pictures and the program's output go to the
test's output folder (--out, or E2E_OUT/<test name>).
"""

from __future__ import annotations

import argparse
import importlib
import os
import re
import signal
import sys
import time
import tomllib
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from driver import CaseFailed, CaseSkipped, Driver, Geometry, Region, Size, poll  # noqa: E402

SKIP = 77
DRIVERS = {"linux": "drivers.x11:X11Driver", "windows": "drivers.wine:WineDriver",
           "web": "drivers.browser:BrowserDriver"}


def load_cases(path: Path = HERE / "cases.toml") -> list[dict]:
    with open(path, "rb") as f:
        cases = tomllib.load(f)["case"]
    names = [c["name"] for c in cases]
    doubled = {n for n in names if names.count(n) > 1}
    if doubled:
        raise SystemExit(f"cases.toml: cases named twice: {', '.join(sorted(doubled))}")
    return cases


def make_driver(platform: str, program: Path, out: Path, log) -> Driver:
    module, _, cls = DRIVERS.get(platform, f"drivers.{platform}:Driver").partition(":")
    return getattr(importlib.import_module(module), cls)(program, out, log)


class TimeLimit(Exception):
    pass


class Player:
    """Runs a case's steps in order on one driver."""

    def __init__(self, case: dict, driver: Driver, log):
        self.case, self.driver, self.log = case, driver, log
        self.target = "dialog"  # the window waited for last: keys go there
        self.slow = driver.slowness

    def wait(self, seconds: float) -> float:
        return seconds * self.slow

    def play(self) -> None:
        for number, step in enumerate(self.case["steps"], 1):
            if "on" in step and self.driver.platform not in step["on"]:
                continue
            what = step["do"]
            handler = getattr(self, "do_" + what, None)
            if handler is None:
                raise CaseFailed(f"step {number}: no step \"{what}\" (see cases.toml's head)")
            try:
                handler(step)
            except CaseFailed as e:
                raise CaseFailed(f"step {number} ({what}): {e}") from None

    # -- the program ------------------------------------------------------
    def do_start(self, step):
        self.driver.start({k: str(v) for k, v in step.get("env", {}).items()})
        self.target = "dialog"

    def do_running(self, step):
        time.sleep(step.get("seconds", 0))
        if not self.driver.running():
            raise CaseFailed("the program ended by itself")

    def do_exit(self, step):
        within = self.wait(step.get("within", 15))
        started = time.monotonic()
        code = self.driver.wait_exit(within)
        if code is None:
            raise CaseFailed(f"still running {within:.0f} s later")
        faults = self.driver.exit_faults()
        if faults:
            raise CaseFailed(f"exit code {code}, but the program faulted: {faults}")
        if code != step["code"]:
            raise CaseFailed(f"exit code {code}, not {step['code']}")
        self.log(f"exit {code} after {time.monotonic() - started:.2f} s")

    def do_said(self, step):
        pattern = re.compile(step["line"])
        lines = self.driver.output().splitlines()
        found = sum(1 for line in lines if pattern.fullmatch(line))
        want = step.get("times", 1)
        if found != want:
            tail = "\n    ".join(lines[-20:])
            raise CaseFailed(f"{found} lines match \"{step['line']}\", not {want}; standard error:\n    {tail}")

    # -- windows ------------------------------------------------------------
    def do_dialog(self, step):
        geometry = self.driver.wait_window("dialog", self.wait(40))
        if geometry is None:
            raise CaseFailed("no options dialog came up")
        self.target = "dialog"
        if "min_size" in step:
            least = Size.parse(step["min_size"])
            if geometry.width < least.width or geometry.height < least.height:
                raise CaseFailed(f"a dialog of {geometry.size}, less than {least}")
        self.log(f"dialog {geometry}")

    def do_box(self, step):
        title = step["title"]
        if self.driver.wait_window(title, self.wait(20)) is None:
            raise CaseFailed(f"no box \"{title}\" came up")
        if self.driver.shown("window"):
            raise CaseFailed(f"the intro's window is shown beside the box \"{title}\"")
        if not self.driver.running():
            raise CaseFailed(f"the program ended at the box \"{title}\"")
        self.target = title

    def do_window(self, step):
        if self.driver.wait_window("window", self.wait(40)) is None:
            raise CaseFailed("no intro window came up")
        self.target = "window"
        size = Size.parse(step["size"]) if "size" in step else None
        at = tuple(int(v) for v in step["at"].split(",")) if "at" in step else None
        full = step.get("fullscreen")

        def placed():
            g = self.driver.geometry("window")
            return g if g and (size is None or g.size == size) and (at is None or (g.x, g.y) == at) else None

        # A window manager places and sizes a window a moment after it shows.
        poll(self.wait(10), placed)
        g = self.driver.geometry("window")
        is_full = self.driver.fullscreen("window")
        self.log(f"window {g}, {'fullscreen' if is_full else 'not fullscreen'}")
        if g is None:
            raise CaseFailed("the window went")
        if size is not None and g.size != size:
            raise CaseFailed(f"a window of {g.size}, not {size}")
        if at is not None and (g.x, g.y) != at:
            raise CaseFailed(f"the window is at {g.x},{g.y}, not {at[0]},{at[1]}")
        if full is not None and is_full != full:
            raise CaseFailed("the window is " + ("not " if full else "") + "in the fullscreen state")
        if self.driver.shown("dialog"):
            raise CaseFailed("the dialog is still on the screen")

    def do_no_window(self, step):
        if self.driver.shown("window"):
            raise CaseFailed("an intro window is there")

    def do_display(self, step):
        want = Size.parse(step["size"])
        now = self.driver.display_mode()
        if now != want:
            raise CaseFailed(f"the display is {now}, not {want}")

    # -- pictures -----------------------------------------------------------
    def window_region(self) -> Geometry:
        g = self.driver.geometry(self.target)
        if g is None:
            raise CaseFailed(f"no window \"{self.target}\" to look at")
        return g

    def window_picture(self, name=None):
        g = self.window_region()
        shot = self.driver.picture(name)
        return shot.crop(Region(g.width, g.height, g.x, g.y)), shot

    def do_picture(self, step):
        self.driver.picture(step["name"])

    def do_drawn(self, step):
        def drawn():
            if not self.driver.running():
                return "ended"
            window, _ = self.window_picture()
            return window.spread() > 0.02

        answer = poll(self.wait(30), drawn, every=0.3)
        if answer == "ended":
            raise CaseFailed("the program ended before it drew a frame")
        if not answer:
            raise CaseFailed("no frame drawn: the window is one flat colour")

    def do_moving(self, step):
        first, _ = self.window_picture("frame-1.png")
        started = time.monotonic()
        changed = poll(self.wait(20), lambda: self.window_picture()[0].changed_pixels(first), every=0.3)
        if not changed:
            raise CaseFailed("the window shows the same frame for 20 s")
        self.log(f"{changed} pixels changed after {time.monotonic() - started:.1f} s")

    def do_look(self, step):
        time.sleep(step.get("after", 0))
        if not self.driver.running():
            raise CaseFailed("the program ended by itself")
        window, screen = self.window_picture("look.png")
        for r in step["regions"]:
            picture = screen if r.get("of") == "screen" else window
            mean = picture.crop(Region.parse(r["at"])).mean()
            self.log(f"{r['what']}: mean {mean:.3f}")
            if "mean_above" in r and not mean > r["mean_above"]:
                raise CaseFailed(f"{r['what']} does not show (mean {mean:.3f}, not above {r['mean_above']})")
            if "mean_below" in r and not mean < r["mean_below"]:
                raise CaseFailed(f"{r['what']} is not dark (mean {mean:.3f}, not below {r['mean_below']})")

    def do_turning(self, step):
        moves, still = Region.parse(step["moves"]), Region.parse(step["still"])
        shots = []
        for n in range(step["shots"]):
            if not self.driver.running():
                raise CaseFailed("the program ended by itself")
            shots.append(self.window_picture(f"turning-{n + 1}.png")[0])
            if n + 1 < step["shots"]:
                time.sleep(step["apart"])
        for n, (a, b) in enumerate(zip(shots, shots[1:]), 1):
            moved = a.crop(moves).mean_difference(b.crop(moves))
            stayed = a.crop(still).mean_difference(b.crop(still))
            self.log(f"shots {n} -> {n + 1}: the middle changed by {moved:.4f}, the edge by {stayed:.4f}")
            if not moved > 0.01:
                raise CaseFailed(f"the metaballs did not move (difference {moved:.4f})")
            if not stayed < 0.002:
                raise CaseFailed(f"the background changed (difference {stayed:.4f})")
        edge = shots[0].crop(still).mean()
        if not edge > 0.02:
            raise CaseFailed(f"no background picture at the left edge (mean {edge:.3f})")

    # -- input --------------------------------------------------------------
    def do_keys(self, step):
        self.driver.keys(self.target, step["keys"])
        time.sleep(0.3 if self.target == "dialog" else 0)

    def do_click(self, step):
        self.driver.click(self.target, step["control"])

    def do_end(self, step):
        self.driver.end(self.target, step["by"])

    # -- sound ----------------------------------------------------------------
    def do_sound(self, step):
        least = step["seconds"]
        bytes_needed = int(least * 44100 * 4)
        pcm = poll(self.wait(max(30, least * 4)),
                   lambda: (lambda d: d if d and len(d) >= bytes_needed else None)(self.driver.recorded_sound()),
                   every=0.25)
        if not pcm:
            got = len(self.driver.recorded_sound() or b"") / (44100 * 4)
            raise CaseFailed(f"only {got:.2f} s of sound reached the device")
        rms, peak = sound_levels(pcm)
        self.log(f"{len(pcm) / (44100 * 4):.2f} s of sound: RMS {rms:.4f}, peak {peak:.4f}")
        if not rms > step["rms_above"]:
            raise CaseFailed(f"the music is silent or nearly (RMS {rms:.4f})")
        if not peak < step["peak_below"]:
            raise CaseFailed(f"the music clips (peak {peak:.4f})")

    def do_silent(self, step):
        pcm = self.driver.recorded_sound()
        if pcm:
            raise CaseFailed(f"{len(pcm)} bytes of sound were written with no device")


def sound_levels(pcm: bytes) -> tuple[float, float]:
    """RMS and peak of 16-bit little-endian samples, full scale 1."""
    import array
    samples = array.array("h")
    samples.frombytes(pcm[:len(pcm) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    if not samples:
        return 0.0, 0.0
    rms = (sum(s * s for s in samples) / len(samples)) ** 0.5 / 32768.0
    peak = max(max(samples) / 32767.0, -min(samples) / 32768.0)
    return rms, peak


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--platform")
    parser.add_argument("--case")
    parser.add_argument("--program", type=Path)
    parser.add_argument("--out", type=Path)
    parser.add_argument("--limit", type=float)
    parser.add_argument("--list", action="store_true")
    args = parser.parse_args()
    cases = load_cases()
    if args.list:
        for c in cases:
            print(";".join([c["name"], str(c.get("timeout", 90)), ",".join(c.get("labels", []))]))
        return 0
    if not (args.platform and args.case and args.program):
        parser.error("--platform, --case and --program are needed")
    by_name = {c["name"]: c for c in cases}
    if args.case not in by_name:
        print(f"run_case: no case {args.case} in cases.toml", file=sys.stderr)
        return 1
    case = by_name[args.case]
    program = args.program.resolve()
    if args.platform == "web":  # a browser opens the web build's folder
        if not (program / "index.html").is_file():
            print(f"run_case: no web build (index.html) in {args.program}", file=sys.stderr)
            return 1
    elif not (program.is_file() and os.access(program, os.X_OK)):
        print(f"run_case: not an executable: {args.program}", file=sys.stderr)
        return 1
    name = f"Viewer.{args.platform.capitalize()}.{args.case}"

    def log(text: str) -> None:
        print(f"[{name}] {text}", file=sys.stderr, flush=True)

    reason = case.get("skip", {}).get(args.platform)
    if reason:
        log(f"SKIP: {reason}")
        return SKIP

    out = args.out or Path(os.environ.get("E2E_OUT") or "/tmp/viewer-out") / name
    out.mkdir(parents=True, exist_ok=True)
    for old in out.iterdir():
        if old.is_file():
            old.unlink()

    driver = make_driver(args.platform, program, out, log)
    limit = args.limit or (float(os.environ.get("E2E_TIME_LIMIT") or case.get("timeout", 90) - 10))

    def timed_out(signum, frame):
        raise TimeLimit()

    # A hard limit for the whole case: SIGALRM interrupts whatever wait runs.
    signal.signal(signal.SIGALRM, timed_out)
    signal.signal(signal.SIGTERM, timed_out)
    signal.setitimer(signal.ITIMER_REAL, limit)
    status = 1
    try:
        screen = None if case["screen"] == "none" else Size.parse(case["screen"])
        driver.open(screen, case.get("wm", False), case.get("sound", "dummy"))
        Player(case, driver, log).play()
        log("PASS")
        status = 0
    except CaseSkipped as e:
        log(f"SKIP: {e}")
        status = SKIP
    except CaseFailed as e:
        log(f"FAIL: {e}")
        tail = driver.output().splitlines()[-20:] if driver_started(driver) else []
        if tail:
            log("the program's standard error:\n    " + "\n    ".join(tail))
    except TimeLimit:
        log(f"FAIL: time limit of {limit:.0f} s reached")
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        driver.close()
    return status


def driver_started(driver: Driver) -> bool:
    try:
        return bool(driver.output())
    except Exception:
        return False


if __name__ == "__main__":
    sys.exit(main())
