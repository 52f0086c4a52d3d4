"""The interface every platform's viewer driver implements, and what they share.

run_case.py plays one case of cases.toml on one driver. A driver starts the
program the way a viewer on its platform does and reads back what a viewer
sees: the dialog, the window's geometry and fullscreen state, its pictures,
the display's mode, the sound that reached the device, the exit code. It
cleans up exactly what it started (close()).

Windows are named by role: "dialog" (the options dialog), "window" (the
intro's window), or a message box's title ("Warning"). Controls of the dialog
are named by their text; DIALOG_CONTROLS says where each one is in the
dialog's template, which every platform's dialog is laid out from.
"""

from __future__ import annotations

import abc
import dataclasses
import subprocess
import time
from pathlib import Path
from typing import Callable


class CaseFailed(Exception):
    """What a viewer would see go wrong, in their words."""


class CaseSkipped(Exception):
    """The machine lacks what the case needs (a tool, a device)."""


SKIP = 77  # CTest's SKIP_RETURN_CODE for every viewer test


def judged(check: Callable[[], None], log: Callable[[str], None]) -> int:
    """Runs a test's check and gives its exit status: 0 when it returns, SKIP
    when the machine lacks what it needs, 1 when it fails, each said in a line."""
    try:
        check()
    except CaseSkipped as e:
        log(f"SKIP: {e}")
        return SKIP
    except CaseFailed as e:
        log(f"FAIL: {e}")
        return 1
    log("PASS")
    return 0


@dataclasses.dataclass(frozen=True)
class Size:
    width: int
    height: int

    @staticmethod
    def parse(text: str) -> "Size":
        w, h = text.lower().split("x")
        return Size(int(w), int(h))

    def __str__(self) -> str:
        return f"{self.width}x{self.height}"


@dataclasses.dataclass(frozen=True)
class Geometry:
    """A window's client area on the screen."""
    x: int
    y: int
    width: int
    height: int

    @property
    def size(self) -> Size:
        return Size(self.width, self.height)

    def __str__(self) -> str:
        return f"{self.width}x{self.height} at {self.x},{self.y}"


@dataclasses.dataclass(frozen=True)
class Region:
    """WxH+X+Y, as ImageMagick writes it."""
    width: int
    height: int
    x: int
    y: int

    @staticmethod
    def parse(text: str) -> "Region":
        size, x, y = text.split("+")
        w, h = size.split("x")
        return Region(int(w), int(h), int(x), int(y))

    def moved(self, dx: int, dy: int) -> "Region":
        return Region(self.width, self.height, self.x + dx, self.y + dy)


class Picture:
    """An RGB picture, 8 bits a channel, with the few measures the cases use."""

    def __init__(self, width: int, height: int, rgb: bytes):
        if len(rgb) != width * height * 3:
            raise ValueError(f"{len(rgb)} bytes for a {width}x{height} RGB picture")
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data: bytes) -> "Picture":
        """A binary PPM (P6, maxval 255), as ImageMagick writes ppm:-."""
        fields: list[bytes] = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"not an 8-bit binary PPM: {fields}")
        width, height = int(fields[1]), int(fields[2])
        return Picture(width, height, data[pos + 1:pos + 1 + width * height * 3])

    @staticmethod
    def from_file(path: Path) -> "Picture":
        """Any picture ImageMagick reads (PNG from a browser, for one)."""
        out = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"],
                             capture_output=True, timeout=30, check=True)
        return Picture.from_ppm(out.stdout)

    def ppm(self) -> bytes:
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb

    def save(self, path: Path) -> None:
        """Writes the picture (format by PATH's ending) through a temporary
        file renamed over PATH, so that a failure leaves the old file whole."""
        path = Path(path)
        part = path.with_name(f".{path.name}.part{path.suffix}")
        try:
            subprocess.run(["convert", "ppm:-", str(part)], input=self.ppm(), timeout=30, check=True,
                           capture_output=True)
            part.replace(path)
        finally:
            part.unlink(missing_ok=True)

    def crop(self, region: Region) -> "Picture":
        if (region.x < 0 or region.y < 0 or region.x + region.width > self.width
                or region.y + region.height > self.height):
            raise CaseFailed(f"region {region} is not inside the {self.width}x{self.height} picture")
        stride = self.width * 3
        rows = [self.rgb[(region.y + r) * stride + region.x * 3:
                         (region.y + r) * stride + (region.x + region.width) * 3]
                for r in range(region.height)]
        return Picture(region.width, region.height, b"".join(rows))

    def _grays(self) -> list[float]:
        # Rec. 709 luma, as ImageMagick's Gray colourspace.
        rgb = self.rgb
        return [(0.2126 * rgb[i] + 0.7152 * rgb[i + 1] + 0.0722 * rgb[i + 2]) / 255.0
                for i in range(0, len(rgb), 3)]

    def mean(self) -> float:
        """Mean brightness, 0 (black) to 1 (white)."""
        n = self.width * self.height
        return (0.2126 * sum(self.rgb[0::3]) + 0.7152 * sum(self.rgb[1::3])
                + 0.0722 * sum(self.rgb[2::3])) / (255.0 * n)

    def spread(self) -> float:
        """Standard deviation of the brightness: near 0 for one flat colour."""
        grays = self._grays()
        mean = sum(grays) / len(grays)
        return (sum((g - mean) ** 2 for g in grays) / len(grays)) ** 0.5

    def changed_pixels(self, other: "Picture") -> int:
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError("pictures of different sizes")
        a, b, count = self.rgb, other.rgb, 0
        stride = self.width * 3
        for start in range(0, len(a), stride):
            if a[start:start + stride] == b[start:start + stride]:
                continue
            for i in range(start, start + stride, 3):
                if a[i:i + 3] != b[i:i + 3]:
                    count += 1
        return count

    def mean_difference(self, other: "Picture") -> float:
        """Mean absolute difference of the channels, 0 to 1 (compare -metric MAE)."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError("pictures of different sizes")
        return sum(abs(x - y) for x, y in zip(self.rgb, other.rgb)) / (255.0 * len(self.rgb))


# Where each control is, in dialog units of the options dialog's template
# (192 x 175 units over its client area): the point clicked, its middle.
DIALOG_UNITS = Size(192, 175)
DIALOG_CONTROLS: dict[str, tuple[int, int]] = {
    "800x600": (60, 25),     # (54, 20, 43 x 10)
    "Fullscreen": (15, 162),  # (5, 157, 50 x 11)
    "OK": (102, 162),        # (77, 155, 50 x 14)
    "Cancel": (160, 162),    # (135, 155, 50 x 14)
}


def control_point(control: str, dialog: Geometry) -> tuple[int, int]:
    """The pixel inside the dialog's client area to click for CONTROL."""
    if control not in DIALOG_CONTROLS:
        raise CaseFailed(f"no control \"{control}\" in the dialog (known: {', '.join(DIALOG_CONTROLS)})")
    ux, uy = DIALOG_CONTROLS[control]
    return ux * dialog.width // DIALOG_UNITS.width, uy * dialog.height // DIALOG_UNITS.height


def poll(seconds: float, probe: Callable[[], object], every: float = 0.1) -> object:
    """PROBE's first true answer within SECONDS of real time, else None.

    It is tried at least once and once more at the deadline, however long each
    try takes."""
    deadline = time.monotonic() + seconds
    while True:
        answer = probe()
        if answer:
            return answer
        rest = deadline - time.monotonic()
        if rest <= 0:
            return None
        time.sleep(min(every, rest))


class Driver(abc.ABC):
    """One platform's way to run the program and read what a viewer sees.

    Deadlines are the runner's; a driver may stretch them by `slowness` (a
    program under an emulator starts slower)."""

    platform: str = ""
    slowness: float = 1.0

    def __init__(self, program: Path, out: Path, log: Callable[[str], None]):
        self.program = program
        self.out = out  # the test's output folder: pictures and logs
        self.log = log

    # -- the session: display, window manager, sound device ---------------
    @abc.abstractmethod
    def open(self, screen: Size | None, wm: bool, sound: str) -> None:
        """Make the world a case runs in: a display of SCREEN (None: no display
        at all), a window manager when WM, a sound device as SOUND says
        ("dummy", "record", "none")."""

    @abc.abstractmethod
    def close(self) -> None:
        """End and remove exactly what open() and start() made; safe to call twice."""

    # -- the program --------------------------------------------------------
    @abc.abstractmethod
    def start(self, env: dict[str, str]) -> None:
        """Start the program (a run of it before has ended), with ENV added."""

    @abc.abstractmethod
    def running(self) -> bool:
        """The program has not ended."""

    @abc.abstractmethod
    def wait_exit(self, timeout: float) -> int | None:
        """The program's exit code once it has ended, None if it still runs."""

    def exit_faults(self) -> str:
        """Evidence that the exit was not the program's own (a fault the
        platform turned into an exit code); empty when there is none."""
        return ""

    @abc.abstractmethod
    def output(self) -> str:
        """What the program wrote on its standard error in its last run."""

    # -- windows ----------------------------------------------------------
    @abc.abstractmethod
    def wait_window(self, role: str, timeout: float) -> Geometry | None:
        """Waits until the window ROLE ("dialog", "window", a box's title) is
        shown, drawn when it is the dialog, and takes input; its client area."""

    @abc.abstractmethod
    def shown(self, role: str) -> bool:
        """Window ROLE is on the screen now."""

    @abc.abstractmethod
    def geometry(self, role: str) -> Geometry | None:
        """Window ROLE's client area now, None when it is not there."""

    @abc.abstractmethod
    def fullscreen(self, role: str) -> bool:
        """Window ROLE is in the fullscreen state."""

    @abc.abstractmethod
    def display_mode(self) -> Size:
        """The display's mode now."""

    @abc.abstractmethod
    def picture(self, name: str | None = None) -> Picture:
        """The whole screen now; kept in the output folder as NAME when given."""

    # -- input --------------------------------------------------------------
    @abc.abstractmethod
    def keys(self, role: str, keys: list[str]) -> None:
        """Types KEYS (X key names: Tab, Right, space, Return, Escape, alt+F4)
        into window ROLE, once it takes input."""

    @abc.abstractmethod
    def click(self, role: str, control: str) -> None:
        """Clicks the dialog's control named by its text."""

    @abc.abstractmethod
    def end(self, role: str, by: str) -> None:
        """Does what ends a run: by = escape, alt-f4, wm-close, close-box,
        sigint, sigterm, display-lost (into or on window ROLE)."""

    # -- sound ----------------------------------------------------------------
    @abc.abstractmethod
    def recorded_sound(self) -> bytes | None:
        """The samples that reached the device so far (16-bit signed little
        endian, stereo, 44100 Hz); None when nothing was written at all."""
