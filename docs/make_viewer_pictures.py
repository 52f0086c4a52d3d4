#!/usr/bin/env python3
"""Makes the README's pictures of a running intro, each under an X session of its own.

    docs/make_viewer_pictures.py dialog [BUILD_DIR]            docs/options_dialog.png
    docs/make_viewer_pictures.py windows [WINDOWS_BUILD_DIR]   docs/windows_wine.png

dialog: the options dialog as the user sees it, with the frame openbox gives
it (BUILD_DIR default build). windows: intro.exe under Wine, its window
"check" with its frame, about 10 s in, a text line showing (WINDOWS_BUILD_DIR
default build-windows, as scripts/build-windows.sh makes it; its Wine template
prefix). Both need Xvfb, openbox, xdotool, xwininfo and ImageMagick; each
picture is written through a temporary file renamed over the old one.
"""

import os
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "viewer"))

from driver import CaseFailed, CaseSkipped, Region, Size  # noqa: E402
from drivers.wine import WineDriver  # noqa: E402
from drivers.x11 import X11Driver  # noqa: E402
from player import Player  # noqa: E402


def log(text: str) -> None:
    print(f"make_viewer_pictures: {text}", file=sys.stderr, flush=True)


def framed(driver: X11Driver, role: str):
    """The picture of window ROLE with the frame the window manager put around it."""
    window = driver.find(role)
    frame = driver.frame(window) if window else None
    if frame is None:
        raise CaseFailed(f"no frame around the window \"{driver.title(role)}\"")
    log(f"frame {frame}")
    return driver.picture().crop(Region(frame.width, frame.height, frame.x, frame.y))


def dialog_picture(build: Path, out: Path) -> None:
    driver = X11Driver(build / "app" / "intro", out, log)
    try:
        driver.open(Size(800, 600), True, "dummy")
        player = Player({}, driver, log)
        player.run([{"do": "start"}, {"do": "dialog"}])
        time.sleep(1)  # not a wait for something: GTK's drawing settles (focus ring, fade-in)
        framed(driver, "dialog").save(HERE / "options_dialog.png")
        player.run([{"do": "keys", "keys": ["Escape"]}, {"do": "exit", "code": 1}])
    finally:
        driver.close()


def windows_picture(build: Path, out: Path) -> None:
    os.environ.setdefault("WINE_TEMPLATE", str(build / "wine" / "template"))
    ready = next(build.glob("tests/**/wine_input_ready.exe"), None)
    os.environ.setdefault("WINE_INPUT_READY", str(ready or ""))
    driver = WineDriver(build / "app" / "intro.exe", out, log)
    try:
        driver.open(Size(800, 600), True, "dummy")
        player = Player({}, driver, log)
        player.run([{"do": "start"}, {"do": "dialog"}, {"do": "keys", "keys": ["Return"]},
                    {"do": "window"}, {"do": "drawn"}, {"do": "running", "seconds": 10}])
        framed(driver, "window").save(HERE / "windows_wine.png")
        player.run([{"do": "end", "by": "escape"}, {"do": "exit", "code": 0}])
    finally:
        driver.close()


def main() -> int:
    if len(sys.argv) < 2 or sys.argv[1] not in ("dialog", "windows"):
        print(__doc__, file=sys.stderr)
        return 2
    which = sys.argv[1]
    default = "build" if which == "dialog" else "build-windows"
    build = Path(sys.argv[2] if len(sys.argv) > 2 else HERE.parent / default).resolve()
    with tempfile.TemporaryDirectory(prefix="make-viewer-pictures.") as out:
        try:
            (Path(out) / which).mkdir()
            (dialog_picture if which == "dialog" else windows_picture)(build, Path(out) / which)
        except (CaseFailed, CaseSkipped) as e:
            log(f"FAIL: {e}")
            return 1
    log("done")
    return 0


if __name__ == "__main__":
    sys.exit(main())
