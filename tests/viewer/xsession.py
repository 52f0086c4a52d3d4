#!/usr/bin/env python3
"""An X session of a test's own: Xvfb, optionally openbox, a private HOME.

What it guarantees (the viewer drivers and the scripts that need a display
stand on it):
  - Its own X server on a free display, and its own temporary HOME and XDG
    folders, so that tests run in parallel and nothing of the user's session
    leaks in. Which displays it may take, from E2E_DISPLAYS:
      unset   the lowest free one (Xvfb -displayfd)
      N       exactly :N; it fails when :N is taken
      A-B     the first free one of :A to :B, tried from a point that depends
              on the process id, so that parallel runs seldom try the same first
  - close() ends, by process id, exactly the processes it started (the
    programs it ran, openbox, Xvfb), gently first, and removes its folder.

As a command, for a shell script that needs a display for one program:

    xsession.py [--screen 800x600] [--wm] [--limit S] -- PROGRAM ARG...

runs PROGRAM with DISPLAY, HOME and XDG_* set to the session's, at most S
seconds (default 60), and exits with its exit code (124 on the time limit).
--out NAME makes E2E_OUT/NAME (E2E_OUT from the environment, else a folder
under TMPDIR) and gives it to PROGRAM as E2E_OUT. --say-sdl-of BINARY says
which SDL BINARY loads (and with SDL2COMPAT_EXPECT=1 fails unless it is
sdl2-compat over SDL 3).
"""

from __future__ import annotations

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from driver import SKIP, CaseFailed, CaseSkipped, Size, poll  # noqa: E402


def display_candidates(wanted: str | None, pid: int) -> list[int | None]:
    """The display numbers E2E_DISPLAYS allows, in the order to try them."""
    if not wanted:
        return [None]
    if wanted.isdigit():
        return [int(wanted)]
    first, sep, last = wanted.partition("-")
    if not (sep and first.isdigit() and last.isdigit()):
        raise CaseFailed(f"E2E_DISPLAYS={wanted}: expected a display number N or a range FIRST-LAST")
    a, b = int(first), int(last)
    if a > b:
        raise CaseFailed(f"E2E_DISPLAYS={wanted}: the range is empty")
    count = b - a + 1
    return [a + (pid + i) % count for i in range(count)]


def sdl_verdict(maps: str) -> tuple[str, bool]:
    """The SDL libraries named in a process's mappings (or the loader's list),
    and whether that is SDL 3 under its compatibility layer sdl2-compat."""
    libs = sorted(set(re.findall(r"/\S*libSDL[23][^ /]*\.so\S*", maps)))
    text = " ".join(libs)
    compat = bool(re.search(r"sdl2-compat/libSDL2", text)) and "libSDL3" in text
    return text or "none found", compat


def check_sdl(maps: str, log) -> None:
    """Says which SDL a program runs on, which matters: SDL 2 itself, or SDL 3
    under sdl2-compat. With SDL2COMPAT_EXPECT=1 (the sdl2compat stage) a run on
    any other SDL fails."""
    libs, compat = sdl_verdict(maps)
    log(f"SDL: {libs}")
    if os.environ.get("SDL2COMPAT_EXPECT") == "1" and not compat:
        raise CaseFailed(f"expected sdl2-compat over SDL 3, the program loaded: {libs}")


def sdl_of(binary: str, env: dict[str, str]) -> str:
    """The libraries BINARY loads, from the dynamic loader's report of a run
    that only lists its GoogleTest cases."""
    run = subprocess.run([binary, "--gtest_list_tests"], env=dict(env, LD_DEBUG="libs"),
                         capture_output=True, text=True, timeout=60)
    return "\n".join(line.split()[-1] for line in run.stderr.splitlines() if "calling init:" in line)


def require(*tools: str) -> None:
    for tool in tools:
        if shutil.which(tool) is None:
            raise CaseSkipped(f"{tool} is not installed")


def stop(process: subprocess.Popen | None, grace: float = 3) -> None:
    """Ends one process we started, gently first, and reaps it."""
    if process is None or process.poll() is not None:
        return
    try:
        process.terminate()
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    except ProcessLookupError:
        pass


class XSession:
    def __init__(self, name: str = "session"):
        self.tmp = Path(tempfile.mkdtemp(prefix=f"viewer-{name}."))
        self.xvfb: subprocess.Popen | None = None
        self.wm: subprocess.Popen | None = None
        self.display: str | None = None
        self.has_wm = False
        home = self.tmp / "home"
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        self.env.update(HOME=str(home), XDG_CONFIG_HOME=str(self.tmp / "config"),
                        XDG_CACHE_HOME=str(self.tmp / "cache"), XDG_RUNTIME_DIR=str(self.tmp / "runtime"),
                        NO_AT_BRIDGE="1")  # GTK: no accessibility bus to wait for
        for key in ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            Path(self.env[key]).mkdir(parents=True, exist_ok=True)
        os.chmod(self.env["XDG_RUNTIME_DIR"], 0o700)

    # -- the X server ---------------------------------------------------------
    def _try_xvfb(self, screen: Size, number: int | None) -> bool:
        """Starts Xvfb on :NUMBER (None: the lowest free one); true once it is
        ready, false when it ended instead (the display is taken)."""
        read_end, write_end = os.pipe()
        log = open(self.tmp / "xvfb.log", "ab")
        # -wr: a white root window, so that a black window stands out on pictures.
        command = ["Xvfb"] + ([f":{number}"] if number is not None else []) + [
            "-displayfd", str(write_end), "-screen", "0", f"{screen}x24", "-wr", "-nolisten", "tcp", "-noreset"]
        self.xvfb = subprocess.Popen(command, pass_fds=(write_end,), stdout=log, stderr=log,
                                     stdin=subprocess.DEVNULL, env=self.env)
        os.close(write_end)
        log.close()
        answer = b""
        deadline = time.monotonic() + 10
        os.set_blocking(read_end, False)
        while b"\n" not in answer and time.monotonic() < deadline:
            try:
                chunk = os.read(read_end, 64)
                if chunk == b"":
                    break  # Xvfb closed it: it ended
                answer += chunk
            except BlockingIOError:
                if self.xvfb.poll() is not None:
                    break
                time.sleep(0.05)
        os.close(read_end)
        if answer.strip():
            self.display = ":" + answer.decode().strip()
            self.env["DISPLAY"] = self.display
            return True
        if self.xvfb.poll() is None and time.monotonic() >= deadline:
            stop(self.xvfb)
            raise CaseFailed("Xvfb neither started nor ended within 10 s")
        stop(self.xvfb)
        self.xvfb = None
        return False

    def start_x(self, screen: Size, wm: bool = False) -> None:
        require("Xvfb", "xdotool")
        wanted = os.environ.get("E2E_DISPLAYS")
        if not any(self._try_xvfb(screen, n) for n in display_candidates(wanted, os.getpid())):
            log = (self.tmp / "xvfb.log").read_text(errors="replace")
            where = f": no free display in E2E_DISPLAYS={wanted}" if wanted else ""
            raise CaseFailed(f"Xvfb did not start{where}\n{log}")
        if wm:
            require("openbox")
            log = open(self.tmp / "openbox.log", "wb")
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=log, stderr=log,
                                       stdin=subprocess.DEVNULL, env=self.env)
            log.close()
            self.has_wm = True

            def managing():
                if self.wm.poll() is not None:
                    raise CaseFailed("openbox did not start: "
                                     + (self.tmp / "openbox.log").read_text(errors="replace"))
                # openbox answers EWMH queries once it manages the screen.
                return self.x("xdotool", "get_num_desktops") is not None

            if not poll(10, managing):
                raise CaseFailed("openbox does not manage the screen")

    def lose_display(self) -> None:
        """Ends the X server under the programs that use it."""
        stop(self.wm)
        stop(self.xvfb)
        self.wm = self.xvfb = None
        self.display = None
        self.env.pop("DISPLAY", None)

    def x(self, *command: str, timeout: float = 5) -> str | None:
        """An X tool's output, or None when it failed or took over TIMEOUT."""
        try:
            done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, env=self.env)
        except subprocess.TimeoutExpired:
            return None
        except FileNotFoundError:
            raise CaseSkipped(f"{command[0]} is not installed") from None
        return done.stdout if done.returncode == 0 else None

    def close(self) -> None:
        stop(self.wm)
        stop(self.xvfb)
        self.wm = self.xvfb = None
        shutil.rmtree(self.tmp, ignore_errors=True)


def main() -> int:
    parser = argparse.ArgumentParser(description="Runs a program in an X session of its own.")
    parser.add_argument("--screen", default="800x600")
    parser.add_argument("--wm", action="store_true")
    parser.add_argument("--limit", type=float, default=60)
    parser.add_argument("--out")
    parser.add_argument("--say-sdl-of")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    session = XSession(args.out or Path(args.command[0]).name)
    if args.out:
        out = Path(os.environ.get("E2E_OUT") or session.tmp) / args.out
        shutil.rmtree(out, ignore_errors=True)
        out.mkdir(parents=True)
        session.env["E2E_OUT"] = str(out)
    program = None

    def ended(signum, frame):
        raise KeyboardInterrupt()

    signal.signal(signal.SIGTERM, ended)
    try:
        session.start_x(Size.parse(args.screen), args.wm)
        print(f"xsession: Xvfb on {session.display}, {args.screen}", file=sys.stderr)
        if args.say_sdl_of:
            check_sdl(sdl_of(args.say_sdl_of, session.env), lambda text: print(f"xsession: {text}", file=sys.stderr))
        program = subprocess.Popen(args.command, env=session.env)
        try:
            return program.wait(args.limit)
        except subprocess.TimeoutExpired:
            print(f"xsession: time limit of {args.limit:.0f} s reached", file=sys.stderr)
            return 124
    except CaseSkipped as e:
        print(f"xsession: SKIP: {e}", file=sys.stderr)
        return SKIP
    except CaseFailed as e:
        print(f"xsession: {e}", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        return 130
    finally:
        stop(program)
        session.close()


if __name__ == "__main__":
    sys.exit(main())
