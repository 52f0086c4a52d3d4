#!/usr/bin/env python3
"""Start-up time of the real intro: from process start to the first presented
frame, without the time the options dialog waits for its answer.

    bench/frame/startup.py INTRO PROBE [RUNS]

INTRO is the intro binary, PROBE the startup_probe library (bench/frame). A
first run with an empty shader cache, then RUNS runs (default 7) with the cache
it filled: each starts the intro on the same Xvfb (800 x 600, Mesa llvmpipe, no
window manager, SDL's dummy audio) with the probe preloaded, presses Return at
the options dialog (the default 640 x 480 window) as soon as it shows, waits
for the probe's line, then ends the run with Escape. The probe measures, from
just before the process was started:
  first_swap_ms   the first buffer swap (all start-up done, undrawn buffer);
  first_frame_ms  the second swap, which presents the first drawn frame;
  dialog_wait_ms  the time spent in the dialog's modal loop waiting for Return;
  dialog_shown_ms the dialog's loop entered: the dialog is up;
  window_ms       spent in SDL_CreateWindow and SDL_GL_CreateContext.
Printed: one line per run (the first marked "cold"), then medians over the RUNS
warm runs (the cold one left out: it compiles every shader):
  startup_ms             first_frame_ms - dialog_wait_ms
  first_swap_startup_ms  first_swap_ms - dialog_wait_ms
  before_dialog_ms       dialog_shown_ms (process start, GTK, the dialog built)
  after_dialog_ms        first_frame_ms - dialog_shown_ms - dialog_wait_ms (the
                         window, GL context, music, pictures, font, first frame)
  window_ms              of that, creating the window and its GL context
  first_frame_draw_ms    first_frame_ms - first_swap_ms (drawing frame 1)
and, from the cold run alone, cold_startup_ms (its startup_ms).
"""

import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "viewer"))

from driver import CaseFailed, CaseSkipped, Size, poll  # noqa: E402
from drivers.x11 import X11Driver  # noqa: E402
from player import Player  # noqa: E402


def log(text: str) -> None:
    print(f"startup: {text}", file=sys.stderr, flush=True)


def lines_of(path: Path) -> list[str]:
    return path.read_text().splitlines() if path.exists() else []


def measure(intro: Path, probe: Path, runs: int, out: Path) -> list[dict]:
    driver = X11Driver(intro, out, log)
    results = out / "probe.txt"
    rows = []
    try:
        driver.open(Size(800, 600), False, "dummy")
        player = Player({}, driver, log)
        # Run 0 is the cold one: the session's XDG_CACHE_HOME starts empty.
        for run in range(runs + 1):
            before = len(lines_of(results))
            player.run([{"do": "start", "env": {"LD_PRELOAD": str(probe), "INTRO_PROBE_OUT": str(results),
                                                "INTRO_PROBE_T0": str(time.time_ns())}},
                        {"do": "dialog"}, {"do": "keys", "keys": ["Return"]}])
            if not poll(10, lambda: len(lines_of(results)) > before):
                raise CaseFailed(f"run {run}: the probe wrote nothing")
            player.run([{"do": "window"}, {"do": "end", "by": "escape"}, {"do": "exit", "code": 0, "within": 10}])
            line = lines_of(results)[-1]
            print(("cold: " if run == 0 else "") + line, flush=True)
            fields = line.split()
            rows.append({fields[i]: float(fields[i + 1]) for i in range(0, len(fields) - 1, 2)})
    finally:
        driver.close()
    return rows


def main() -> int:
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    intro, probe = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 7
    if not intro.is_file():
        log(f"no intro at {intro}")
        return 1
    if not probe.is_file():
        log(f"no probe library at {probe}")
        return 1
    with tempfile.TemporaryDirectory(prefix="startup.") as out:
        try:
            rows = measure(intro, probe, runs, Path(out))
        except (CaseFailed, CaseSkipped) as e:
            log(f"FAIL: {e}")
            return 1
    cold, warm = rows[0], rows[1:]

    def median(f) -> float:
        return statistics.median(f(r) for r in warm)

    print(f"startup_ms {median(lambda r: r['first_frame_ms'] - r['dialog_wait_ms']):.1f}")
    print(f"first_swap_startup_ms {median(lambda r: r['first_swap_ms'] - r['dialog_wait_ms']):.1f}")
    print(f"before_dialog_ms {median(lambda r: r['dialog_shown_ms']):.1f}")
    print(f"after_dialog_ms {median(lambda r: r['first_frame_ms'] - r['dialog_shown_ms'] - r['dialog_wait_ms']):.1f}")
    print(f"window_ms {median(lambda r: r['window_ms']):.1f}")
    print(f"first_frame_draw_ms {median(lambda r: r['first_frame_ms'] - r['first_swap_ms']):.1f}")
    print(f"cold_startup_ms {cold['first_frame_ms'] - cold['dialog_wait_ms']:.1f}")
    print(f"runs {len(warm)} (and the cold one)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
