#!/usr/bin/env python3
"""The frame rate of intro.exe under Wine beside the Linux intro's, on one Xvfb
(800 x 600, Mesa llvmpipe, no window manager, no sound device), in turns.

    bench/windows/wine_fps.py LINUX_BUILD WINDOWS_BUILD [PAIRS]

Each run accepts the options dialog (640 x 480 window), lets the scene play for
10 s and ends it with Escape. Frames per second: Wine's own "fps" debug channel
for intro.exe, the swap_rate_probe preloaded into the Linux intro (the same
"@ approx N fps" lines, about every 1.5 s); a run's figure is the median of its
lines after the first (start-up). PAIRS pairs (default 3) run Linux, Wine,
Linux, Wine, ...; printed: each run, each pair's ratio Wine / Linux, and the
median ratio. A figure, not a test.
"""

import os
import re
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "viewer"))

from driver import CaseFailed, CaseSkipped, Size  # noqa: E402
from drivers.wine import WineDriver  # noqa: E402
from drivers.x11 import X11Driver  # noqa: E402
from player import Player  # noqa: E402

RUN = [{"do": "dialog"}, {"do": "keys", "keys": ["Return"]}, {"do": "window"},
       {"do": "running", "seconds": 10}, {"do": "end", "by": "escape"}, {"do": "exit", "code": 0}]


def log(text: str) -> None:
    print(f"wine_fps: {text}", file=sys.stderr, flush=True)


class TurnsDriver(WineDriver):
    """The Wine driver, whose runs are the Linux intro or intro.exe in turn, on one X session."""
    linux_intro: Path
    probe: Path
    kind = "wine"

    def command(self):
        return [str(self.linux_intro)] if self.kind == "linux" else super().command()

    def program_env(self, env):
        if self.kind == "linux":
            run = dict(self.session.env, SDL_AUDIODRIVER="dummy", LD_PRELOAD=str(self.probe))
            run.pop("WINEDEBUG", None)
            return run
        return dict(super().program_env(env), WINEDEBUG="fps")

    def input_ready(self, window):
        # Wine's view of the keyboard is only intro.exe's to give.
        return X11Driver.input_ready(self, window) if self.kind == "linux" else super().input_ready(window)

    def exit_faults(self):
        return ""  # WINEDEBUG=fps: the fps channel only, no word of exceptions to read


def figure(log_text: str) -> float | None:
    rates = [float(v) for v in re.findall(r"@ approx ([0-9.]+)fps", log_text)][1:]
    return statistics.median(rates) if rates else None


def main() -> int:
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    linux_build, windows_build = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    pairs = int(sys.argv[3]) if len(sys.argv) == 4 else 3
    linux_intro = linux_build / "app" / "intro"
    probe = linux_build / "bench" / "windows" / "libswap_rate_probe.so"
    exe = windows_build / "app" / "intro.exe"
    for file in (linux_intro, probe, exe):
        if not file.is_file():
            log(f"no {file}")
            return 1
    os.environ.setdefault("WINE_TEMPLATE", str(windows_build / "wine" / "template"))
    ready = next(windows_build.glob("tests/**/wine_input_ready.exe"), None)
    os.environ.setdefault("WINE_INPUT_READY", str(ready or ""))
    ratios = []
    with tempfile.TemporaryDirectory(prefix="wine-fps.") as out:
        driver = TurnsDriver(exe, Path(out), log)
        driver.linux_intro, driver.probe = linux_intro, probe
        try:
            driver.open(Size(800, 600), False, "dummy")
            player = Player({}, driver, log)
            for pair in range(1, pairs + 1):
                rates = {}
                for kind in ("linux", "wine"):
                    driver.kind = kind
                    player.run([{"do": "start"}] + RUN)
                    # Wine writes its fps lines on standard error, the probe on standard output too.
                    text = driver.output() + (Path(out) / "intro.stdout").read_text(errors="replace")
                    rates[kind] = figure(text)
                    if rates[kind] is None:
                        raise CaseFailed(f"{kind}: no frame-rate lines in run {pair}")
                ratio = rates["wine"] / rates["linux"]
                ratios.append(ratio)
                print(f"pair {pair}: Linux intro {rates['linux']:8.1f} fps, intro.exe under Wine "
                      f"{rates['wine']:8.1f} fps, Wine / Linux {ratio:.3f}", flush=True)
        except (CaseFailed, CaseSkipped) as e:
            log(f"FAIL: {e}")
            return 1
        finally:
            driver.close()
    print(f"median ratio Wine / Linux over {pairs} pairs: {statistics.median(ratios):.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
