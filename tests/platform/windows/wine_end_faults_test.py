#!/usr/bin/env python3
"""The Wine driver's judgement of an end, on the fault program run as intro.exe is.

    wine_end_faults_test.py <wine_fault_program.exe>

Each fault (INTRO_WINE_FAULT) runs WINE_FAULT_RUNS times (default 5): with no
fault the exit code is 0 and Wine says nothing of one; with each fault Wine's
word of it is found every time, whatever the exit code (which Wine can make 0).
Exit code 0 pass, 1 fail, 77 skip (Wine missing).
"""

import os
import signal
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "viewer"))

from driver import CaseFailed, judged  # noqa: E402
from drivers.wine import WineDriver  # noqa: E402

FAULTS = ["none", "static-destructor", "atexit", "heap-overrun", "stack-overflow", "stack-overflow-in-test"]
NAME = "WindowsE2e.EndSeesTheFaultsWineHides"


def log(text: str) -> None:
    print(f"[{NAME}] {text}", file=sys.stderr, flush=True)


def check(driver: WineDriver, runs: int) -> None:
    for fault in FAULTS:
        zero = 0
        said = ""
        for run in range(1, runs + 1):
            driver.start({"INTRO_WINE_FAULT": fault})
            code = driver.wait_exit(60)
            if code is None:
                raise CaseFailed(f"{fault}, run {run}: still running after 60 s")
            zero += code == 0
            said = driver.exit_faults()
            if fault == "none":
                if said:
                    raise CaseFailed(f"no fault, but Wine's word of one: {said}")
                if code != 0:
                    raise CaseFailed(f"no fault, but exit code {code}")
            elif not said:
                raise CaseFailed(f"{fault}, run {run}: exit code {code}, and no word of a fault from Wine")
        log(f"{fault}: {runs} runs, exit code 0 in {zero}, Wine's word of a fault in "
            f"{'none' if fault == 'none' else 'all'}: {said.splitlines()[0] if said else ''}")


def main() -> int:
    program = Path(sys.argv[1]).resolve()
    out = Path(os.environ.get("E2E_OUT") or tempfile.gettempdir()) / NAME
    out.mkdir(parents=True, exist_ok=True)
    driver = WineDriver(program, out, log)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    def run() -> None:
        driver.open(None, False, "dummy")
        check(driver, int(os.environ.get("WINE_FAULT_RUNS", "5")))

    try:
        return judged(run, log)
    finally:
        driver.close()


if __name__ == "__main__":
    sys.exit(main())
