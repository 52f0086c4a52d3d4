#!/usr/bin/env python3
"""Plays one case of cases.toml on one platform's driver.

    run_case.py --platform linux --case Scene --program build/intro [--out DIR]
    run_case.py --list     the cases, one a line: name|timeout|label,... (CMake reads it)

Exit code 0 when the case passed, 1 when it failed (the reason on standard
error), 77 when the platform cannot meet it (the table's reason) or the machine
lacks what it needs. The whole case has a hard time limit (--limit seconds,
default E2E_TIME_LIMIT, else the case's timeout less ten), after which it fails
and cleans up exactly what it started. Pictures and the program's output go to the
test's output folder (--out, or E2E_OUT/<test name>).
"""

from __future__ import annotations

import argparse
import importlib
import os
import signal
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from driver import SKIP, CaseFailed, CaseSkipped, Driver, Size  # noqa: E402
from player import Player  # noqa: E402
from table import load_cases  # noqa: E402

DRIVERS = {"linux": "drivers.x11:X11Driver", "windows": "drivers.wine:WineDriver",
           "web": "drivers.browser:BrowserDriver"}


def make_driver(platform: str, program: Path, out: Path, log) -> Driver:
    module, _, cls = DRIVERS.get(platform, f"drivers.{platform}:Driver").partition(":")
    return getattr(importlib.import_module(module), cls)(program, out, log)


class TimeLimit(Exception):
    pass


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
            print("|".join([c["name"], str(c.get("timeout", 90)), ",".join(c.get("labels", []))]))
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

    out = args.out or Path(os.environ.get("E2E_OUT") or tempfile.gettempdir()) / name
    out.mkdir(parents=True, exist_ok=True)
    if not args.out:
        # The test's own folder: what an earlier run of it left would read as this run's.
        for old in out.iterdir():
            if old.is_file():
                old.unlink()

    driver = make_driver(args.platform, program, out, log)
    limit = args.limit or (float(os.environ.get("E2E_TIME_LIMIT") or case.get("timeout", 90) - 10))

    def timed_out(signum, frame):
        raise TimeLimit(f"time limit of {limit:.0f} s reached" if signum == signal.SIGALRM
                        else f"ended by signal {signal.Signals(signum).name}")

    # A hard limit for the whole case: SIGALRM interrupts whatever wait runs;
    # SIGTERM (CTest's own time-out, a user) ends it as cleanly.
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
    except TimeLimit as e:
        log(f"FAIL: {e}")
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
