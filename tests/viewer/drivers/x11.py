"""The Linux driver: the intro on an Xvfb of its own, read through X tools.

xdotool types keys and clicks (XTEST), finds windows by title and reads their
geometry; xwininfo and xprop read focus, frames and the fullscreen state;
ImageMagick's import takes the pictures. The intro runs with SDL's dummy sound
unless the case records (SDL's disk driver) or has no device (an ALSA with an
empty configuration), with leak detection off in sanitized builds (it keeps
its long-lived objects until it ends, by design), its standard output and
error in the test's output folder.

The first window of each run says which SDL the intro loaded ("SDL: ..."):
SDL 2 itself or SDL 3 under sdl2-compat. With SDL2COMPAT_EXPECT=1 (the
sdl2compat stage) a run on any other SDL fails the case.
"""

from __future__ import annotations

import os
import re
import signal
import subprocess
from pathlib import Path

from driver import CaseFailed, Driver, Geometry, Picture, Region, Size, control_point, poll
from xsession import XSession, check_sdl, require, stop

TITLES = {"dialog": "Options", "window": "check"}


class X11Driver(Driver):
    platform = "linux"

    def __init__(self, program: Path, out: Path, log):
        super().__init__(program, out, log)
        self.session = XSession(out.name)
        self.process: subprocess.Popen | None = None
        self.sound = "dummy"
        self.exit_code: int | None = None
        self.sdl_said: set[int] = set()
        self.input_wait = float(os.environ.get("E2E_INPUT_WAIT", 30))
        self.workdir: Path | None = None  # where the program starts (default: the session's folder)

    # -- the session ----------------------------------------------------------
    def open(self, screen: Size | None, wm: bool, sound: str) -> None:
        require("xdotool", "xwininfo", "xprop", "import", "convert")
        self.sound = sound
        self.screen, self.wm, self.display_lost = screen, wm, False
        if screen is not None:
            self.session.start_x(screen, wm)
            self.log(f"Xvfb on {self.session.display}, {screen}" + (" with openbox" if wm else ""))

    def close_program(self) -> None:
        stop(self.process)
        self.process = None

    def close(self) -> None:
        self.close_program()
        self.session.close()

    # -- the program --------------------------------------------------------
    def program_env(self, env: dict[str, str]) -> dict[str, str]:
        run = dict(self.session.env)
        if self.sound == "record":
            run.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(self.out / "music.pcm"))
        elif self.sound == "none":
            empty = self.session.tmp / "empty-alsa.conf"
            empty.touch()
            run.update(SDL_AUDIODRIVER="alsa", ALSA_CONFIG_PATH=str(empty))
        else:
            run.setdefault("SDL_AUDIODRIVER", "dummy")
        run.update(env)
        # Last, so that it wins over any detect_leaks given before.
        asan = run.get("ASAN_OPTIONS")
        run["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
        return run

    def command(self) -> list[str]:
        return [str(self.program)]

    def start(self, env: dict[str, str]) -> None:
        stop(self.process)
        self.exit_code = None
        if self.display_lost:  # the case goes on on a new X server, as a viewer's next login
            self.session.start_x(self.screen, self.wm)
            self.display_lost = False
            self.log(f"Xvfb again on {self.session.display}")
        if self.sound == "record":
            (self.out / "music.pcm").unlink(missing_ok=True)
        with open(self.out / "intro.stdout", "wb") as out, open(self.out / "intro.stderr", "wb") as err:
            self.process = subprocess.Popen(self.command(), stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                                            env=self.program_env(env), cwd=self.workdir or self.session.tmp)

    def running(self) -> bool:
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout: float) -> int | None:
        if self.process is None:
            return self.exit_code
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        # A child killed by a signal: the shell's 128 + signal, as the cases write it.
        self.exit_code = 128 - code if code < 0 else code
        return self.exit_code

    def output(self) -> str:
        path = self.out / "intro.stderr"
        return path.read_text(errors="replace") if path.exists() else ""

    # -- windows ----------------------------------------------------------
    def title(self, role: str) -> str:
        return TITLES.get(role, role)

    def find(self, role: str) -> str | None:
        if self.session.display is None:
            return None
        ids = self.session.x("xdotool", "search", "--onlyvisible", "--name", f"^{self.title(role)}$")
        return ids.split()[0] if ids and ids.split() else None

    def shown(self, role: str) -> bool:
        return self.find(role) is not None

    def say_sdl(self) -> None:
        if not self.running() or self.process.pid in self.sdl_said:
            return
        self.sdl_said.add(self.process.pid)
        try:
            maps = Path(f"/proc/{self.process.pid}/maps").read_text()
        except OSError:
            maps = ""
        check_sdl(maps, self.log)

    def wait_window(self, role: str, timeout: float) -> Geometry | None:
        found = poll(timeout, lambda: self.find(role))
        if not found:
            return None
        self.say_sdl()
        if role == "dialog" and not poll(30, lambda: self.drawn(found), every=0.3):
            raise CaseFailed("the options dialog shows nothing")
        if not poll(self.input_wait, lambda: self.input_ready(found)):
            raise CaseFailed(f"the window \"{self.title(role)}\" did not take keyboard input "
                             f"within {self.input_wait:.0f} s")
        return self.geometry(role)

    def drawn(self, window: str) -> bool:
        """The window's area on the screen is no longer one flat colour."""
        g = self.window_geometry(window)
        return g is not None and self.picture().crop(Region(g.width, g.height, g.x, g.y)).spread() > 0.02

    def geometry(self, role: str) -> Geometry | None:
        window = self.find(role)
        return self.window_geometry(window) if window else None

    def window_geometry(self, window: str) -> Geometry | None:
        # The client area itself, not the frame a window manager puts around it.
        info = self.session.x("xwininfo", "-id", window)
        if not info:
            return None
        fields = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)",
                                 info, re.M))
        if len(fields) < 4:
            return None
        return Geometry(int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                        int(fields["Width"]), int(fields["Height"]))

    def fullscreen(self, role: str) -> bool:
        window = self.find(role)
        state = self.session.x("xprop", "-id", window, "_NET_WM_STATE") if window else None
        return bool(state) and "_NET_WM_STATE_FULLSCREEN" in state

    def display_mode(self) -> Size:
        answer = self.session.x("xdotool", "getdisplaygeometry")
        if not answer:
            raise CaseFailed("no display geometry from the X server")
        w, h = answer.split()
        return Size(int(w), int(h))

    def picture(self, name: str | None = None) -> Picture:
        try:
            shot = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                                  timeout=10, env=self.session.env)
        except subprocess.TimeoutExpired:
            raise CaseFailed("no picture of the screen within 10 s") from None
        if shot.returncode != 0:
            raise CaseFailed(f"no picture of the screen: {shot.stderr.decode(errors='replace')}")
        picture = Picture.from_ppm(shot.stdout)
        if name:
            picture.save(self.out / name)
        return picture

    # -- input --------------------------------------------------------------
    def x_focus_in(self, window: str) -> bool:
        focus = self.session.x("xdotool", "getwindowfocus", "-f")
        if not focus:
            return False
        if focus.strip() == window:
            return True
        tree = self.session.x("xwininfo", "-tree", "-id", window) or ""
        return re.search(rf"^\s*{hex(int(focus))}\s", tree, re.M | re.I) is not None

    def input_ready(self, window: str) -> bool:
        """Window is viewable and holds the X input focus, asked for again on
        each try (a window manager may hand a new window the focus only later)."""
        info = self.session.x("xwininfo", "-id", window) or ""
        if "Map State: IsViewable" not in info:
            return False
        if self.session.has_wm:
            if self.session.x("xdotool", "windowactivate", window) is None:
                self.session.x("xdotool", "windowfocus", window)
        else:
            self.session.x("xdotool", "windowfocus", window)
        return self.x_focus_in(window)

    def ready_window(self, role: str) -> str:
        window = self.find(role)
        if window is None:
            raise CaseFailed(f"no window \"{self.title(role)}\" to type into")
        if not poll(self.input_wait, lambda: self.input_ready(window)):
            raise CaseFailed(f"the window \"{self.title(role)}\" did not take keyboard input "
                             f"within {self.input_wait:.0f} s")
        return window

    def keys(self, role: str, keys: list[str]) -> None:
        self.ready_window(role)
        if self.session.x("xdotool", "key", "--delay", "50", *keys, timeout=5 + len(keys)) is None:
            raise CaseFailed(f"xdotool could not type {' '.join(keys)}")

    def click_at(self, window: str, x: int, y: int) -> None:
        if self.session.x("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1") is None:
            raise CaseFailed("xdotool could not click")

    def click(self, role: str, control: str) -> None:
        window = self.ready_window(role)
        geometry = self.window_geometry(window)
        if geometry is None:
            raise CaseFailed("the dialog has no size")
        self.click_at(window, *control_point(control, geometry))

    def frame(self, window: str) -> Geometry | None:
        """The window manager's frame around WINDOW: its topmost ancestor below the root."""
        while True:
            tree = self.session.x("xwininfo", "-id", window, "-tree") or ""
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)( \(the root window\))?", tree)
            if not parent:
                return None
            if parent.group(2):
                return self.window_geometry(window)
            window = parent.group(1)

    def end(self, role: str, by: str) -> None:
        if by == "escape":
            self.keys(role, ["Escape"])
        elif by == "alt-f4":
            self.keys(role, ["alt+F4"])
        elif by == "wm-close":
            if not self.session.has_wm:
                raise CaseFailed("wm-close needs a window manager (wm = true)")
            self.keys(role, ["alt+F4"])
        elif by == "close-box":
            self.click_close_box(role)
        elif by in ("sigint", "sigterm", "sigterm-twice") and not self.running():
            raise CaseFailed("the program has already ended")
        elif by in ("sigint", "sigterm"):
            self.process.send_signal(signal.SIGINT if by == "sigint" else signal.SIGTERM)
        elif by == "sigterm-twice":
            self.process.send_signal(signal.SIGTERM)
            if self.running():
                self.process.send_signal(signal.SIGTERM)
        elif by == "display-lost":
            self.session.lose_display()
            self.display_lost = True
        else:
            raise CaseFailed(f"no way to end a run \"{by}\"")

    def click_close_box(self, role: str) -> None:
        window = self.ready_window(role)
        frame, client = self.frame(window), self.window_geometry(window)
        if frame is None or client is None:
            raise CaseFailed("no frame around the window")
        if frame.x < 0 or frame.y < 0:
            raise CaseFailed(f"the frame {frame} is partly off the screen")
        title = client.y - frame.y
        if title <= 4:
            raise CaseFailed(f"no title bar (frame at {frame.y}, client at {client.y})")
        self.log(f"frame {frame}, title bar {title} pixels")
        x, y = frame.x + frame.width - title // 2 - 2, frame.y + title // 2
        if self.session.x("xdotool", "mousemove", str(x), str(y), "click", "1") is None:
            raise CaseFailed("xdotool could not click")

    # -- sound ----------------------------------------------------------------
    def recorded_sound(self) -> bytes | None:
        path = self.out / "music.pcm"
        return path.read_bytes() if path.exists() else None
