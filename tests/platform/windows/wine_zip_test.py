#!/usr/bin/env python3
"""The release archive as a viewer gets it: unpacked into an empty folder, its
intro.exe run under a prefix Wine makes on that first start.

    wine_zip_test.py <intro.exe built>     (WINE_ZIP: the archive, WINE_STRIP: strip)

The archive holds README.txt (CR LF lines) and this build's intro.exe,
stripped; unpacked, it shows the dialog, then the scene, and Escape ends it
with 0. Exit code 0 pass, 1 fail, 77 skip (Wine or unzip missing).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "viewer"))

from driver import CaseFailed, Size, judged  # noqa: E402
from drivers.wine import WineDriver  # noqa: E402
from player import Player  # noqa: E402

NAME = "WindowsE2e.ZipUnpackedRunsUnderAFreshPrefix"
SCENE = [
    {"do": "start"},
    {"do": "dialog"}, {"do": "keys", "keys": ["Return"]},
    {"do": "window", "size": "640x480"},
    {"do": "drawn"},
    {"do": "look", "after": 2, "regions": [
        {"at": "60x200+5+140", "mean_above": 0.08, "what": "the left picture"},
        {"at": "60x200+575+140", "mean_above": 0.08, "what": "the right picture"},
        {"at": "100x70+5+5", "mean_below": 0.02, "what": "the band above the pictures"},
        {"at": "100x70+535+405", "mean_below": 0.02, "what": "the band below the pictures"}]},
    {"do": "moving"},
    {"do": "picture", "name": "scene.png"},
    {"do": "end", "by": "escape"},
    {"do": "exit", "code": 0},
]


def log(text: str) -> None:
    print(f"[{NAME}] {text}", file=sys.stderr, flush=True)


def pe_header_offset(exe: bytes) -> int:
    return int.from_bytes(exe[60:64], "little")


def same_build(stripped: bytes, shipped: bytes) -> bool:
    """Byte for byte but the PE header's time stamp (8..12) and checksum (88..92)."""
    if len(stripped) != len(shipped):
        return False
    pe = pe_header_offset(shipped)
    return all(a == b or 8 <= i - pe < 12 or 88 <= i - pe < 92
               for i, (a, b) in enumerate(zip(stripped, shipped)))


def check_archive(built: Path, archive: Path, strip: str, viewer: Path, tmp: Path) -> None:
    if not archive.is_file():
        raise CaseFailed(f"no archive {archive}: the fixture Windows.ReleaseZipMade (or scripts/build-windows.sh) writes it")
    with zipfile.ZipFile(archive) as z:
        entries = sorted(z.namelist())
        if entries != ["README.txt", "intro.exe"]:
            raise CaseFailed(f"the archive holds: {' '.join(entries)}")
        z.extractall(viewer)
    stripped = tmp / "stripped.exe"
    if subprocess.run([strip, "-o", str(stripped), str(built)]).returncode != 0:
        raise CaseFailed(f"cannot strip {built}")
    if not same_build(stripped.read_bytes(), (viewer / "intro.exe").read_bytes()):
        raise CaseFailed("the archive's intro.exe is not this build's (remake it: ctest -R Windows.ReleaseZipMade, or scripts/build-windows.sh)")
    lines = (viewer / "README.txt").read_bytes().split(b"\n")[:-1]
    crlf = sum(1 for line in lines if line.endswith(b"\r"))
    if not lines or crlf != len(lines):
        raise CaseFailed(f"README.txt: {crlf} of {len(lines)} lines end in CR LF")
    log(f"{archive.name}: {archive.stat().st_size} bytes, intro.exe {(viewer / 'intro.exe').stat().st_size} bytes")


def main() -> int:
    built = Path(sys.argv[1]).resolve()
    archive, strip = os.environ.get("WINE_ZIP"), os.environ.get("WINE_STRIP")
    if not (archive and strip):
        log("FAIL: WINE_ZIP and WINE_STRIP must be set")
        return 1
    out = Path(os.environ.get("E2E_OUT") or tempfile.gettempdir()) / NAME
    out.mkdir(parents=True, exist_ok=True)
    tmp = Path(tempfile.mkdtemp(prefix="viewer-zip."))
    viewer = tmp / "viewer"
    os.environ["WINE_E2E_FRESH"] = "1"
    driver = WineDriver(viewer / "intro.exe", out, log)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    def check() -> None:
        check_archive(built, Path(archive), strip, viewer, tmp)
        driver.open(Size(1024, 768), True, "dummy")
        driver.workdir = viewer
        Player({"steps": SCENE}, driver, log).play()

    try:
        return judged(check, log)
    finally:
        driver.close()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
