"""The Windows driver: intro.exe under Wine, on the Linux driver's X session.

Each case runs in a Wine prefix of its own, WINE_E2E_ROOT/<test>, cloned from
the template WINE_TEMPLATE that the fixture Windows.WinePrefixesReady made (one
wine server per X display); close() ends that prefix's wine server and removes
the prefix. HOME is the case's own, so ALSA (Wine's sound output here) finds no
device unless the case records: then an .asoundrc writes the samples to a file.

The end of a run is judged on more than the exit code, which Wine can make 0
for a program that faults while it ends (a stack overflow in a static
destructor does so every time): Wine reports every exception it dispatches
(WINEDEBUG warn+seh, for the intro only) and every unhandled one on the
intro's standard error, and exit_faults() reads them.

Every key and click first waits until Wine sends the keyboard to the window
(WINE_INPUT_READY, the program wine_input_ready.exe, asked in the case's
prefix): a key typed before is lost. Waits are stretched for a cold prefix on
a loaded two-core machine.
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
from pathlib import Path

from driver import CaseFailed, Size
from drivers.x11 import X11Driver
from xsession import require

WINE_PREFIX_SH = Path(__file__).resolve().parents[2] / "platform" / "windows" / "wine_prefix.sh"

# The exceptions that only a fault raises: access violation, stack overflow,
# illegal and privileged instruction, integer division by zero and overflow,
# array bounds, in-page error, heap corruption, stack buffer overrun (fast
# fail), non-continuable exception, breakpoint.
FAULT_CODES = ("c0000005|c00000fd|c000001d|c0000096|c0000094|c0000095|c000008c|c0000006|"
               "c0000374|c0000409|c0000025|80000003")
FAULT_LINE = re.compile(rf"^wine: Unhandled|:seh:.*code=({FAULT_CODES})\b", re.M)


def faults_in(stderr: str) -> str:
    """What Wine said of a fault in a run, from its standard error: an
    unhandled exception, or a fault's exception dispatched at all (handled or
    not: the intro handles none). Empty when there was none."""
    return "\n".join(m.group(0) for m in list(FAULT_LINE.finditer(stderr))[:3])


def prefix_shell(function: str, *args: str, env: dict[str, str]) -> bool:
    """Runs one function of wine_prefix.sh, the one place prefixes are made."""
    script = f'. "{WINE_PREFIX_SH}" && {function} "$@"'
    return subprocess.run(["bash", "-c", script, "wine_prefix", *args], env=env,
                          stdin=subprocess.DEVNULL, timeout=600).returncode == 0


class WineDriver(X11Driver):
    platform = "windows"
    slowness = 2.25

    def __init__(self, program: Path, out: Path, log):
        super().__init__(program, out, log)
        self.input_ready_exe = os.environ.get("WINE_INPUT_READY", "")
        self.prefix: Path | None = None
        self.fresh = os.environ.get("WINE_E2E_FRESH") == "1"
        self.last_answer = ""

    def open(self, screen: Size | None, wm: bool, sound: str) -> None:
        require("wine", "wineserver")
        if not self.input_ready_exe:
            raise CaseFailed("WINE_INPUT_READY is not set")
        root = Path(os.environ.get("WINE_E2E_ROOT") or self.session.tmp)
        self.prefix = root / self.out.name
        env = self.session.env
        if self.fresh:
            # A prefix made by the intro's first start, as on a viewer's machine.
            shutil.rmtree(self.prefix, ignore_errors=True)
            root.mkdir(parents=True, exist_ok=True)
        else:
            template = os.environ.get("WINE_TEMPLATE")
            if not template:
                raise CaseFailed("WINE_TEMPLATE is not set")
            if not prefix_shell("wine_prefix_clone", template, str(self.prefix), env=env):
                raise CaseFailed(f"no Wine prefix cloned from {template}")
        env.update(WINEPREFIX=str(self.prefix), WINEDLLOVERRIDES=env.get("WINEDLLOVERRIDES", "mscoree,mshtml="))
        super().open(screen, wm, "dummy")
        self.sound = sound
        if sound == "record":
            Path(env["HOME"], ".asoundrc").write_text(
                'pcm.!default {\n    type file\n    slave.pcm "null"\n'
                f'    file "{self.out / "music.pcm"}"\n    format "raw"\n}}\n')

    def close(self) -> None:
        try:
            self.close_program()
        finally:
            if self.prefix is not None and self.prefix.is_dir():
                for flag in ("-k", "-w"):
                    try:
                        subprocess.run(["wineserver", flag], env=self.session.env, timeout=20,
                                       stdin=subprocess.DEVNULL, capture_output=True)
                    except subprocess.TimeoutExpired:
                        self.log(f"wineserver {flag} took over 20 s")
                shutil.rmtree(self.prefix, ignore_errors=True)
            super().close()

    def program_env(self, env: dict[str, str]) -> dict[str, str]:
        run = dict(self.session.env)
        run["WINEDEBUG"] = "-all,warn+seh"
        run.update(env)
        return run

    def command(self) -> list[str]:
        return ["wine", str(self.program)]

    def start(self, env: dict[str, str]) -> None:
        # The wine server first, so that the intro's start is not held up by it
        # (a prefix that does not exist yet is made by the intro's start itself).
        if self.prefix is not None and self.prefix.is_dir():
            prefix_shell("wine_prefix_start_server", str(self.prefix), env=self.session.env)
        super().start(env)

    def exit_faults(self) -> str:
        return faults_in(self.output())

    def say_sdl(self) -> None:
        pass  # intro.exe has no SDL

    def input_ready(self, window: str) -> bool:
        """Besides the X focus, Wine's own view: the window is Wine's foreground
        window with the keyboard focus on it or a control of it."""
        if not super().input_ready(window):
            return False
        title = self.session.x("xdotool", "getwindowname", window)
        if title is None:
            return False
        try:
            asked = subprocess.run(["wine", self.input_ready_exe, title.strip()], capture_output=True, text=True,
                                   timeout=30, env=self.session.env, stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            return False
        if asked.returncode == 0:
            return True
        if asked.stdout != self.last_answer:
            self.log(f"\"{title.strip()}\" not ready for input yet: {asked.stdout.strip()}")
        self.last_answer = asked.stdout
        return False

    def recorded_sound(self) -> bytes | None:
        path = self.out / "music.pcm"
        return path.read_bytes() if path.exists() else None
