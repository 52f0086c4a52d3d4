#!/usr/bin/env python3
"""Soak: the real intro runs under Xvfb for a given time while its resident
memory is sampled, frames are compared and the sound it writes is measured.

    tests/soak/soak.py INTRO          (SOAK_SECONDS, default 180)

Fails when:
  - resident memory grows steadily. After a warm-up (the first SOAK_WARMUP
    seconds, default a quarter of the run, at least 15 s) the samples are cut
    into thirds, and the floor (lowest RSS) of the last third is compared with
    the floor of the first. Mesa's software rasteriser orphans its 0.5 to 1 MiB
    vertex buffer whenever immediate-mode drawing fills it, and the old one
    lives on until its rasteriser threads have finished with it, so RSS steps
    up and down by about 1 MiB with the machine's load; a leak raises the
    floor under those steps. Growth counts when the floor rises by more than
    SOAK_NOISE_KIB (default 1536) and faster than SOAK_MAX_GROWTH_MB_PER_HOUR
    (default 4). The allowance sets how small a leak a run can see: two
    minutes on an idle machine catch 64 bytes a frame (+2 MiB), one minute only
    a coarser one, half an hour a much smaller one. The verdict itself is
    rss_verdict.awk's (tested on recorded series by rss_verdict_test.sh).
  - the screen shows the same frame twice in a row (screenshots every
    SOAK_SHOT_EVERY seconds, default 20);
  - the sound stops: SDL's disk driver writes the mix in real time (no
    SDL_DISKAUDIODELAY given); between two samples the file must grow by at
    least half the real-time rate, and the last second of every screenshot
    interval, and of the whole run, must not be silent;
  - the intro ends by itself, or does not end with exit code 0 on Escape.
Figures go to standard error and to E2E_OUT/soak: rss.tsv (seconds, KiB),
summary.txt, the first and the latest screenshot. Exit code 0 pass, 1 fail,
77 skip (a tool is missing).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "viewer"))

from driver import SKIP, CaseFailed, CaseSkipped, Region, Size, poll  # noqa: E402
from drivers.x11 import X11Driver  # noqa: E402
from player import Player, sound_levels  # noqa: E402

BYTES_PER_SECOND = 44100 * 4  # 16-bit signed stereo
WINDOW = Region(640, 480, 0, 0)


def log(text: str) -> None:
    print(f"[soak] {text}", file=sys.stderr, flush=True)


def number(name: str, default: float) -> float:
    return float(os.environ.get(name) or default)


class SoakDriver(X11Driver):
    def program_env(self, env):
        run = super().program_env(env)
        # The allocator's quarantine of a sanitized build would show as growth
        # until it is full: keep it small. No effect on a normal build.
        run["ASAN_OPTIONS"] += ":quarantine_size_mb=4"
        return run


def rss_kib(pid: int) -> int | None:
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return None


def soak(driver: SoakDriver, out: Path, seconds: float) -> tuple[float, int, str]:
    interval, shot_every = number("SOAK_INTERVAL", 3), number("SOAK_SHOT_EVERY", 20)
    audio = out / "music.pcm"
    driver.open(Size(800, 600), False, "record")
    player = Player({}, driver, log)
    player.run([{"do": "start"}, {"do": "dialog"}, {"do": "keys", "keys": ["Return"]},
                {"do": "window", "size": "640x480"}])

    def size() -> int:
        return audio.stat().st_size if audio.exists() else 0

    def last_second_rms() -> float:
        with open(audio, "rb") as f:
            f.seek(max(0, size() - BYTES_PER_SECOND))
            return sound_levels(f.read(BYTES_PER_SECOND))[0]

    # The sound device may open after the window shows (SDL 3's compatibility
    # layer opens it later than SDL 2 does): the run is timed from its first
    # second of sound, which must come within 20 s.
    if not poll(20, lambda: size() >= BYTES_PER_SECOND):
        raise CaseFailed(f"no second of sound written within 20 s of the window ({size()} bytes)")
    pid = driver.process.pid
    start = time.monotonic()
    last_size, last_time, last_shot, next_shot, shots, changed = size(), 0.0, None, 0.0, 0, None
    with open(out / "rss.tsv", "w") as rss_file:
        while True:
            now = time.monotonic() - start
            if not driver.running():
                raise CaseFailed(f"the intro ended by itself after {now:.1f} s")
            rss = rss_kib(pid)
            if rss is None:
                raise CaseFailed("cannot read the intro's resident memory")
            rss_file.write(f"{now:.1f}\t{rss}\n")
            rss_file.flush()
            written = size()
            # Bytes written since the last sample against half the real-time rate.
            if now > 2 and written - last_size < 0.5 * BYTES_PER_SECOND * (now - last_time):
                raise CaseFailed(f"sound stalled at {now:.1f} s: {written - last_size} bytes since {last_time:.1f} s")
            last_size, last_time = written, now
            if now >= next_shot:
                shots += 1
                shot = driver.picture().crop(WINDOW)
                if last_shot is not None:
                    changed = shot.changed_pixels(last_shot)
                    if not changed:
                        raise CaseFailed(f"the same frame at {now:.1f} s as {shot_every:.0f} s before")
                else:
                    shot.save(out / "frame-first.png")
                shot.save(out / "frame-latest.png")
                last_shot = shot
                rms = last_second_rms()
                if not rms > 0.005:
                    raise CaseFailed(f"silence at {now:.1f} s (RMS of the last second {rms:.4f})")
                log(f"{now:.1f} s: RSS {rss} KiB, audio {written} bytes, last second RMS {rms:.4f}, "
                    f"{changed if changed is not None else '?'} pixels changed")
                next_shot += shot_every
            if now >= seconds:
                break
            time.sleep(interval)
    rms = last_second_rms()
    if not rms > 0.005:
        raise CaseFailed(f"silence at the end (RMS of the last second {rms:.4f})")
    player.run([{"do": "end", "by": "escape"}, {"do": "exit", "code": 0}])
    elapsed = time.monotonic() - start
    return elapsed, shots, (f"audio {size()} bytes = {size() / BYTES_PER_SECOND:.1f} s of sound in "
                            f"{elapsed:.1f} s, last second RMS {rms:.4f}; {shots} screenshots, "
                            "each differing from the one before")


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    intro = Path(sys.argv[1]).resolve()
    seconds = number("SOAK_SECONDS", 180)
    warmup = number("SOAK_WARMUP", max(15, int(seconds / 4)))
    out = Path(os.environ.get("E2E_OUT") or tempfile.gettempdir()) / "soak"
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    driver = SoakDriver(intro, out, log)

    def time_limit(signum, frame):
        raise CaseFailed(f"time limit of {seconds + 60:.0f} s reached")

    signal.signal(signal.SIGALRM, time_limit)
    signal.signal(signal.SIGTERM, time_limit)
    signal.setitimer(signal.ITIMER_REAL, seconds + 60)
    try:
        if shutil.which("awk") is None:
            raise CaseSkipped("awk is not installed")
        _, _, sound = soak(driver, out, seconds)
    except CaseSkipped as e:
        log(f"SKIP: {e}")
        return SKIP
    except CaseFailed as e:
        log(f"FAIL: {e}")
        return 1
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        driver.close()
        (out / "music.pcm").unlink(missing_ok=True)  # megabytes a minute: the figures above keep what counts
    # The memory verdict (rss_verdict.awk): 0 no growth, 1 growth, 2 cannot tell.
    verdict = subprocess.run(["awk", "-v", f"warmup={warmup:g}",
                              "-v", f"limit={number('SOAK_MAX_GROWTH_MB_PER_HOUR', 4):g}",
                              "-v", f"noise={number('SOAK_NOISE_KIB', 1536):g}",
                              "-f", str(HERE / "rss_verdict.awk"), str(out / "rss.tsv")],
                             capture_output=True, text=True)
    summary = f"{verdict.stdout.strip()}; {sound}"
    (out / "summary.txt").write_text(summary + "\n")
    log(summary)
    if verdict.returncode == 0:
        log("PASS")
        return 0
    log("FAIL: resident memory grows steadily" if verdict.returncode == 1 else f"FAIL: {summary}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
