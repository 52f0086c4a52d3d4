"""The web driver: the intro's page in one browser engine (INTRO_WEB_ENGINE:
chromium, firefox or webkit), through the web tests' harness
(tests/platform/web/webpage.py: its server, its browsers, their X servers and
ports).

The program is the web build's folder (index.html, intro.js, intro.wasm). The
case's screen is the page's viewport, and for the engines that draw in a
window (Firefox, WebKit) the size of their X screen too, which the page's
fullscreen covers: so a mode "fills the screen" as on the other platforms. A
browser never changes the display's mode; display_mode() is that screen.

Windows by role: "dialog" is the page's options dialog (an HTML <dialog>),
"window" the canvas once the intro shows it, a title a message box of the page.
Their geometry is where they are in the page's screenshot (one device pixel a
CSS pixel). The exit code is the page's (introPage.exitCode); a run the runtime
aborted is a fault. The program's "standard error" is the page's own log.

The sound that reaches the device: every chunk of samples the page hands its
audio output (introPage.audio.take), kept in the page from the dialog on, the
first RECORD_SECONDS of them. Sound "none" is a browser without Web Audio.
"""

from __future__ import annotations

import base64
import os
import sys
from pathlib import Path

from driver import CaseFailed, CaseSkipped, Driver, Geometry, Picture, Size, poll

WEB_TESTS = Path(__file__).resolve().parents[2] / "platform" / "web"
sys.path.insert(0, str(WEB_TESTS))

import case_support  # noqa: E402
import webpage  # noqa: E402

# X key names (the table's) as the harness names them.
KEYS = {"Tab": "Tab", "Return": "Enter", "Escape": "Escape", "space": "Space", "Left": "ArrowLeft",
        "Right": "ArrowRight", "Up": "ArrowUp", "Down": "ArrowDown"}

RECORD_SECONDS = 40

# Kept in the page from the dialog on: the samples handed to the output, and
# what became of the intro's request for fullscreen (null: none was made).
INSTALL = """
if (window.__viewer) return true;
if (!window.introPage || !introPage.audio) return false;
var audio = introPage.audio, take = audio.take;
window.__viewer = {chunks: [], frames: 0, fullscreen: null};
audio.take = function (frames) {
  var taken = take.call(audio, frames);
  var kept = window.__viewer;
  if (taken && kept.frames < %d) {
    // take() made its floats as sample / 32768: the samples come back exactly.
    var pcm = new Int16Array(2 * frames);
    for (var i = 0; i < frames; ++i) {
      pcm[2 * i] = Math.round(taken.left[i] * 32768);
      pcm[2 * i + 1] = Math.round(taken.right[i] * 32768);
    }
    kept.chunks.push(pcm);
    kept.frames += frames;
  }
  return taken;
};
var request = introPage.requestFullscreen;
introPage.requestFullscreen = function () {
  return request.call(introPage).then(function (granted) {
    window.__viewer.fullscreen = granted;
    return granted;
  });
};
return true;
""" % (RECORD_SECONDS * 44100)

# The samples kept since the last call, as base64 of 16-bit little endian.
TAKE_RECORDED = """
var kept = window.__viewer;
if (!kept) return '';
var chunks = kept.chunks.splice(0), text = '';
for (var c = 0; c < chunks.length; ++c) {
  var bytes = new Uint8Array(chunks[c].buffer);
  for (var i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
}
return btoa(text);
"""

ELEMENT_BOX = """
var e = arguments[0] === 'dialog' ? document.getElementById('options-dialog')
      : arguments[0] === 'window' ? document.getElementById('canvas') : null;
if (arguments[0] === 'dialog' && !(e.open && window.introPage && introPage.state === 'dialog')) return null;
if (arguments[0] === 'window' && (e.hidden || e.classList.contains('ended'))) return null;
if (e === null) {
  var box = document.getElementById('message-box');
  if (!box || !box.open || box.querySelector('.caption').textContent !== arguments[0]) return null;
  e = box;
}
var r = e.getBoundingClientRect();
return r.width > 0 && r.height > 0 ? [r.left, r.top, r.width, r.height] : null;
"""


class BrowserDriver(Driver):
    platform = "web"

    def __init__(self, program: Path, out: Path, log):
        super().__init__(program, out, log)
        self.engine = os.environ.get("INTRO_WEB_ENGINE", webpage.DEFAULT_ENGINE)
        if self.engine not in webpage.ENGINES:
            raise CaseFailed(f"INTRO_WEB_ENGINE={self.engine}: not one of {', '.join(webpage.ENGINES)}")
        self.page = None
        self.pcm = bytearray()
        self.heard = False

    # -- the session ----------------------------------------------------------
    def open(self, screen: Size | None, wm: bool, sound: str) -> None:
        if screen is None:
            raise CaseFailed("a page always has the browser's window: the table should skip this case")
        self.screen, self.sound, self.wm = screen, sound, wm
        self.log(f"{self.engine}, the page in a viewport of {screen}" + (", openbox on its screen" if wm else ""))

    def close(self) -> None:
        page, self.page = self.page, None
        if page is not None:
            page.__exit__(None, None, None)

    # -- the program --------------------------------------------------------
    def start(self, env: dict[str, str]) -> None:
        if env:
            raise CaseFailed(f"a page has no environment to set ({', '.join(env)})")
        self.close()
        self.pcm, self.heard = bytearray(), False
        without_audio = "delete window.AudioContext; delete window.webkitAudioContext;"
        page = webpage.Page(str(self.program), engine=self.engine,
                            size=(self.screen.width, self.screen.height),
                            screen=(self.screen.width, self.screen.height), window_manager=self.wm,
                            before_page=without_audio if self.sound == "none" else None)
        try:
            page.__enter__()
        except webpage.Skip as e:
            raise CaseSkipped(str(e)) from None
        except Exception as e:  # no browser, no display, no port: said in the harness's words
            raise CaseFailed(f"the page did not open in {self.engine}: {str(e).strip()[:500]}") from None
        self.page = page

    def js(self, script: str, *args):
        """SCRIPT's answer in the page; an engine that no longer answers fails the case."""
        if self.page is None:
            raise CaseFailed("no page: the program was not started")
        try:
            return self.page.js(script, *args)
        except Exception as e:  # the driver's own error: the page or its engine is gone
            raise CaseFailed(f"the {self.engine} page does not answer: {str(e).strip()[:300]}") from None

    def state(self) -> str:
        return self.js("return window.introPage ? introPage.state : 'loading'")

    def running(self) -> bool:
        return self.page is not None and self.state() not in ("ended", "failed")

    def wait_exit(self, timeout: float) -> int | None:
        if not poll(timeout, lambda: self.state() in ("ended", "failed")):
            return None
        # A run the runtime aborted ends with no exit code of its own: a fault
        # (exit_faults says which), as a signal's 134 on Linux.
        code = self.js("return introPage.exitCode")
        return 134 if code is None else code

    def exit_faults(self) -> str:
        if self.state() == "failed":
            return self.js("return window.introFailure || 'the page failed'")
        return ""

    def output(self) -> str:
        if self.page is None:
            return ""
        try:
            lines = ["intro: " + line for line in self.page.page_log()]
            lines += [str(p) for p in self.page.problems()]
        except Exception:  # the page is gone: nothing more to read
            return ""
        return "\n".join(lines) + "\n" if lines else ""

    # -- windows ----------------------------------------------------------
    def install(self) -> None:
        if not poll(20, lambda: self.js(INSTALL)):
            raise CaseFailed("the page's intro did not load")

    def wait_window(self, role: str, timeout: float) -> Geometry | None:
        found = poll(timeout, lambda: self.geometry(role) or self.state() == "failed")
        if not isinstance(found, Geometry):
            return None
        if role == "dialog":
            self.install()
        if role == "window":
            self.refused_fullscreen()
        return found

    def refused_fullscreen(self) -> None:
        """Where the engine is known to refuse the page's fullscreen here, a case
        that asks for it cannot be met: the intro's fallback (its window in the
        page, at the chosen mode) is checked, and the case skipped."""
        asked = self.js("return window.__viewer ? window.__viewer.fullscreen : null")
        if asked is not False:
            return
        if self.engine not in case_support.NO_FULLSCREEN:
            raise CaseFailed(f"{self.engine} refused fullscreen after the user's OK")
        buffer = self.js("var c = document.getElementById('canvas'); return [c.width, c.height]")
        shown = self.geometry("window")
        if shown is None or shown.width > buffer[0] or shown.height > buffer[1]:
            raise CaseFailed(f"fullscreen refused, but the canvas is {shown} for a mode of {buffer}")
        raise CaseSkipped(f"{self.engine}: {case_support.NO_FULLSCREEN[self.engine]}"
                          " (the fallback to a window was checked)")

    def shown(self, role: str) -> bool:
        return self.geometry(role) is not None

    def geometry(self, role: str) -> Geometry | None:
        box = self.js(ELEMENT_BOX, role)
        if not box:
            return None
        x, y, w, h = box
        return Geometry(round(x), round(y), round(w), round(h))

    def fullscreen(self, role: str) -> bool:
        if role != "window":
            return False
        return self.js("return document.fullscreenElement === document.getElementById('canvas')")

    def display_mode(self) -> Size:
        return self.screen

    def picture(self, name: str | None = None) -> Picture:
        path = self.out / (name or "screen.png")
        partial = path.with_name(f".{path.name}.part.png")
        try:
            self.page.screenshot(str(partial))
            shot = Picture.from_file(partial)
            if name:
                partial.replace(path)
        except CaseFailed:
            raise
        except Exception as e:
            raise CaseFailed(f"no picture of the page: {str(e).strip()[:300]}") from None
        finally:
            partial.unlink(missing_ok=True)
        return shot

    # -- input --------------------------------------------------------------
    def keys(self, role: str, keys: list[str]) -> None:
        if self.geometry(role) is None:
            raise CaseFailed(f"no window \"{role}\" to type into")
        for key in keys:
            shift = key.startswith("shift+")
            name = key[len("shift+"):] if shift else key
            if name not in KEYS:
                raise CaseFailed(f"a page has no key {key} (it closes or leaves the browser's window)")
            try:
                self.page.press(KEYS[name], shift=shift)
            except Exception as e:
                raise CaseFailed(f"{self.engine} could not press {key}: {str(e).strip()[:300]}") from None

    def click(self, role: str, control: str) -> None:
        index = self.js("var items = document.querySelectorAll('#options-dialog [data-item]');"
                        " for (var i = 0; i < items.length; ++i)"
                        "   if (items[i].textContent.trim() === arguments[0]) return Number(items[i].dataset.item);"
                        " return null", control)
        if index is None:
            raise CaseFailed(f"no control \"{control}\" in the page's dialog")
        try:
            self.page.click_item(index)
        except Exception as e:
            raise CaseFailed(f"{self.engine} could not click \"{control}\": {str(e).strip()[:300]}") from None

    def end(self, role: str, by: str) -> None:
        if by != "escape":
            raise CaseFailed(f"a page cannot end a run by {by}: the table should skip this case")
        self.keys(role, ["Escape"])

    # -- sound ----------------------------------------------------------------
    def recorded_sound(self) -> bytes | None:
        if self.page is not None:
            chunk = self.js(TAKE_RECORDED)
            if chunk:
                self.pcm += base64.b64decode(chunk)
                self.heard = True
        return bytes(self.pcm) if self.heard else None
