#!/usr/bin/python3
"""End-to-end tests of the web build in three browser engines (webpage.py).

    web_intro_test.py --dist DIR --engine ENGINE [--capture TOOL] [--module FILE]
                      [--screenshots FOLDER] CASE

runs one case in one engine (CTest runs each as Web.<Engine>.<CASE>). DIR holds
the page, intro.js and intro.wasm; TOOL is the native capture tool
(tools/capture), whose frames (drawn offscreen by llvmpipe) the browser's
must match; FILE is the intro's XM module, rendered by the system's libxmp for
the expected sound level;
FOLDER receives the screenshots that cases take. Exit status 0 passed, 1
failed, 77 skipped: the engine cannot do what the case needs here (the reason
is printed).

A case runs a second time only when the engine's own log says that the engine
crashed under it (webpage.ENGINE_CRASHES): that retry is said, and recorded as a
line in the file INTRO_TEST_RETRIES names (with INTRO_TEST_NAME, the ctest
name); a crash on the second run fails the case.
"""
import argparse
import concurrent.futures
import contextlib
import ctypes
import ctypes.util
import gzip
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import failure_cases  # noqa: E402
import layout_cases  # noqa: E402
import ports  # noqa: E402
import webpage  # noqa: E402
from case_support import check, open_page, record_retry, screenshot, start_run  # noqa: E402
from webpage import read_png, rmse_percent, write_png  # noqa: E402

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests

# The template's 21 controls in its order: kind and caption.
TEMPLATE = [
    ('button', 'OK'), ('radio', '640x480'), ('radio', '800x600'), ('radio', '1024x768'),
    ('radio', '16 Bpp'), ('radio', '32 Bpp'), ('checkbox', 'Fullscreen'), ('radio', '8 Bit'),
    ('radio', '16 bit'), ('radio', '24 bit'), ('radio', '32 bit'), ('radio', '8 Bit'),
    ('radio', '16 Bit'), ('radio', '24 bit'), ('radio', '32 bit'), ('group', 'Resolution'),
    ('group', 'Color Depth'), ('group', 'Z-Buffer (16-bit recommended)'), ('group', 'Stencil Buffer'),
    ('button', 'Cancel'), ('checkbox', 'Turn off Stencil buffer (recommended)'),
]

# The capture tool's frames against the browser's, drawn with the very same
# deltas (capturestep=1): what is left is how the rasterisers differ (edges,
# texture filtering, blending rounding, the glyphs' sharpness). Chromium draws
# with SwiftShader: 0.18 to 0.34 % measured over these frames (the most where
# text shows); tolerance 0.6 %. Firefox and WebKit draw under Xvfb with Mesa's
# llvmpipe, as the tool does (through EGL): 0.0020 to 0.0029 %; tolerance 0.01 %.
# tests/README.md says how the frames are compared.
NATIVE_FRAMES = [0, 1, 600, 720, 1800, 4200]
FRAME_TOLERANCE_PERCENT = {'chromium': 0.6, 'firefox': 0.01, 'webkit': 0.01}

# Frame n is the capture tool's frame n; also where frames are compared with
# each other (metaballs, batching): a fixed time step.
CAPTURE_STEP = 'capturestep=1'


def native_frame(tool, frame, size='640x480'):
    """The capture tool's frame `frame` at its default step of 1/60 s."""
    seconds = frame / 60.0
    with tempfile.TemporaryDirectory(prefix='intro-capture-') as folder:
        prefix = os.path.join(folder, 'frame')
        subprocess.run([tool, '--size', size, '--from', repr(seconds), '--to', repr(seconds),
                        '--out', prefix], check=True, stdout=subprocess.DEVNULL, timeout=300)
        return read_png(prefix + '_00000.png')


def native_frames(tool, frames):
    """Several of the tool's frames, rendered side by side (one run each)."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        return list(pool.map(lambda f: native_frame(tool, f), frames))


def keep_picture(options, name, picture):
    """Keeps a compared frame as <screenshots>/<engine>-<name>.png (when asked)."""
    if options.screenshots:
        os.makedirs(options.screenshots, exist_ok=True)
        write_png(os.path.join(options.screenshots, '%s-%s.png' % (options.engine, name)), picture)


# ---- the cases


def page_loads(options):
    with open_page(options) as page:
        page.wait_for_dialog()
        check(page.js("return document.querySelector('#options-dialog .caption').textContent") == 'Options',
              'the dialog is captioned "Options"')
        check(page.js("return document.getElementById('canvas').hidden"), 'no canvas before OK')
        screenshot(page, options, 'dialog')
        # The page's icon, as the desktop entry's: linked, served, a picture.
        icon = page.js("""var link = document.querySelector('link[rel~="icon"]');
            return link ? [link.getAttribute('href'), link.type] : null""")
        check(icon == ['icon.png', 'image/png'], 'the page links no PNG icon: %s' % icon)
        page.wait_for("(function () { var i = new Image(); i.src = 'icon.png'; window.__icon = i; return true; })()"
                      " && window.__icon.complete", 20, 'the icon')
        size = page.js('return [window.__icon.naturalWidth, window.__icon.naturalHeight]')
        check(size == [128, 128], 'the icon is %s, not a 128 x 128 picture' % size)


def dialog_shows_template_controls(options):
    with open_page(options) as page:
        page.wait_for_dialog()
        shown = page.js("""
            return Array.from(document.querySelectorAll('#options-dialog [data-item]')).map(function (e) {
              var r = e.getBoundingClientRect();
              var kind = e.tagName === 'FIELDSET' ? 'group' : e.tagName === 'BUTTON' ? 'button'
                       : e.querySelector('input').type;
              return [Number(e.dataset.item), kind, e.textContent.trim(), r.left, r.top, r.right, r.bottom,
                      !e.hidden && r.width > 0 && r.height > 0];
            });""")
        check(len(shown) == 21, 'the dialog shows %d controls, not 21' % len(shown))
        for (index, kind, text, *_rest, visible), (kind_wanted, text_wanted) in zip(shown, TEMPLATE):
            check((kind, text) == (kind_wanted, text_wanted),
                  'control %d is %s "%s", not %s "%s"' % (index, kind, text, kind_wanted, text_wanted))
            check(visible, 'control %d ("%s") is not visible' % (index, text))
        check(page.checked_items() == [], 'every choice starts cleared')
        # Controls other than group boxes never overlap, and each group's buttons sit in its box.
        boxes = [s for s in shown if s[1] != 'group']
        for i, a in enumerate(boxes):
            for b in boxes[i + 1:]:
                overlap = a[3] < b[5] and b[3] < a[5] and a[4] < b[6] and b[4] < a[6]
                check(not overlap, 'controls %d and %d overlap' % (a[0], b[0]))
        groups = {15: [1, 2, 3], 16: [4, 5], 17: [7, 8, 9, 10], 18: [11, 12, 13, 14]}
        for box, members in groups.items():
            g = shown[box]
            for m in members:
                c = shown[m]
                check(g[3] <= c[3] and c[5] <= g[5] + 1 and g[4] <= c[4] and c[6] <= g[6] + 1,
                      'control %d lies outside its group box %d' % (m, box))


def dialog_keyboard(options):
    with open_page(options) as page:
        page.wait_for_dialog()
        check(page.focused_item() == 0, 'OK has the first focus, not control %d' % page.focused_item())
        page.press('Tab')
        check(page.focused_item() == 1, 'Tab enters the resolution group at its first button')
        page.press('ArrowRight')
        check(page.focused_item() == 2 and page.checked_items() == [2], 'Right selects 800x600')
        page.press('ArrowRight')
        page.press('ArrowRight')
        check(page.focused_item() == 1 and page.checked_items() == [1], 'the arrows wrap within the group')
        page.press('Tab')
        page.press('Tab')
        check(page.focused_item() == 6, 'Tab goes on in template order (to Fullscreen)')
        page.press('Space')
        check(page.checked_items() == [1, 6], 'Space ticks the check box')
        page.press('Space')
        check(page.checked_items() == [1], 'Space clears it again')
        page.press('Tab', shift=True)
        check(page.focused_item() == 4, 'Shift+Tab goes back to the colour group')
        page.click_item(3)
        check(page.checked_items() == [3], 'a click selects 1024x768')
        page.press('Enter')
        page.wait_for_running()
        size = page.js("var c = document.getElementById('canvas'); return [c.width, c.height]")
        check(size == [1024, 768], 'Enter runs with the chosen 1024 x 768, not %s' % size)


def frames_match_native(options):
    # The first frame (the background drawn with the set-up's texture coordinate
    # generation still on), the second, and frames about the text's fades: 600
    # and 720 (the first line in and at full), 1800 and 4200 (later lines; a
    # delta one ulp off turns a fade a frame early there).
    with open_page(options, CAPTURE_STEP + '&capture=%s' % ','.join(map(str, NATIVE_FRAMES))) as page:
        start_run(page)
        web = [page.wait_for_frame(f) for f in NATIVE_FRAMES]
    native = native_frames(options.capture, NATIVE_FRAMES)
    tolerance = FRAME_TOLERANCE_PERCENT[options.engine]
    failures = []
    for frame, w, n in zip(NATIVE_FRAMES, web, native):
        keep_picture(options, 'frame-%05d' % frame, w)
        keep_picture(options, 'frame-%05d-native' % frame, n)
        difference = rmse_percent(w, n)
        print('frame %d: RMSE %.4f %% of full scale against the native capture' % (frame, difference))
        if difference >= tolerance:
            failures.append('frame %d differs by %.3f %%' % (frame, difference))
    check(not failures, '%s (tolerance %g %% in %s)' % ('; '.join(failures), tolerance, options.engine))


def white_pixels(picture):
    return sum(1 for row in picture.rows for i in range(0, len(row), 3) if min(row[i:i + 3]) >= 200)


def text_lines_appear(options):
    # The text is white; the scene behind the text band (the lake's far shore,
    # the first line above the second) hardly is. At 7 s neither line shows text, at 12 s the first shows "Pelm is
    # proud", at 15 s the first has faded out and the second shows "to present".
    frames = [420, 720, 900]
    band = (0, 200, 640, 400)
    with open_page(options, CAPTURE_STEP + '&capture=%s' % ','.join(map(str, frames))) as page:
        start_run(page)
        web = [white_pixels(page.wait_for_frame(f).region(*band)) for f in frames]
    native = [white_pixels(picture.region(*band)) for picture in native_frames(options.capture, frames)]
    print('white text pixels at frames %s: web %s, native %s' % (frames, web, native))
    check(native[1] > 5 * native[0] and native[2] > 5 * native[0] and native[1] != native[2],
          'the native frames do not show the text as expected')
    for f, w, n in zip(frames, web, native):
        check(abs(w - n) <= max(50, 0.15 * n), 'frame %d: %d text pixels, native %d' % (f, w, n))


def native_module_rms(module, seconds):
    """RMS (full scale 1) of the module's first `seconds` as the system's libxmp renders them."""
    name = ctypes.util.find_library('xmp')
    check(name, 'the system libxmp (libxmp4) is missing')
    xmp = ctypes.CDLL(name)
    xmp.xmp_create_context.restype = ctypes.c_void_p
    xmp.xmp_load_module.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    xmp.xmp_start_player.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    xmp.xmp_play_buffer.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    for function in ('xmp_end_player', 'xmp_release_module', 'xmp_free_context'):
        getattr(xmp, function).argtypes = [ctypes.c_void_p]
    context = xmp.xmp_create_context()
    check(xmp.xmp_load_module(context, module.encode()) == 0, 'libxmp cannot load %s' % module)
    xmp.xmp_start_player(context, 44100, 0)
    frames = int(44100 * seconds)
    buffer = (ctypes.c_int16 * (2 * frames))()
    xmp.xmp_play_buffer(context, buffer, 4 * frames, 0)
    xmp.xmp_end_player(context)
    xmp.xmp_release_module(context)
    xmp.xmp_free_context(context)
    return math.sqrt(sum(s * s for s in buffer) / (2 * frames)) / 32768.0


# The two ways sound reaches the output: the page's AudioWorklet where the
# browser has one, its ScriptProcessor where not (a browser made to lack it).
AUDIO_PATHS = {
    'worklet': None,
    'script-processor': 'delete window.AudioWorkletNode;',
}


def check_audio_path(page, path):
    page.wait_for('introPage.audio.path !== null', 30, 'the audio output connected')
    used = page.js('return introPage.audio.path')
    check(used == path, 'sound goes through the %s, not the %s' % (used, path))


def audio_after_ok(options, path='worklet'):
    with open_page(options, before_page=AUDIO_PATHS[path]) as page:
        page.wait_for_dialog()
        time.sleep(1.0)
        before = page.js('return [introPage.audio.context !== null, introPage.audio.tap.frames]')
        check(before == [False, 0], 'sound before OK: %s' % before)
        page.click_item(0)
        page.wait_for('introPage.audio.tap.frames >= 4 * 44100', 60, 'four seconds of sound')
        check_audio_path(page, path)
        played = page.js('return [introPage.audio.tap.frames, introPage.audio.rms(),'
                         ' introPage.audio.context.sampleRate, introPage.audio.context.state]')
    frames, web_rms, rate, state = played
    check(rate == 44100 and state == 'running', 'the output runs at %s Hz, %s' % (rate, state))
    native = native_module_rms(options.module, frames / 44100.0)
    print('sound after OK: RMS %.4f over %.2f s; native libxmp %.4f' % (web_rms, frames / 44100.0, native))
    check(abs(web_rms - native) <= 0.02 * native, 'the level %.4f is not the module\'s %.4f' % (web_rms, native))


def audio_starts_again_after_stop(options, path='worklet'):
    # The page's stop and start, as modStopSong and a later modStartSong call them.
    with open_page(options, before_page=AUDIO_PATHS[path]) as page:
        page.wait_for_dialog()
        page.click_item(0)
        page.wait_for('introPage.audio.tap.frames >= 44100', 60, 'a second of sound')
        check_audio_path(page, path)
        page.js('introPage.audio.stop()')
        time.sleep(0.3)  # a request already under way may still finish
        stopped = page.js('return introPage.audio.tap.frames')
        time.sleep(1.0)
        still = page.js('return [introPage.audio.tap.frames, introPage.audio.tap.sumSquares]')
        check(still[0] == stopped, 'sound went on after stop: %d frames, then %d' % (stopped, still[0]))
        page.js('introPage.audio.start()')
        page.wait_for('introPage.audio.tap.frames >= %d + 44100' % still[0], 30, 'sound again after start')
        again = page.js('return [introPage.audio.tap.frames, introPage.audio.tap.sumSquares]')
    rms = math.sqrt((again[1] - still[1]) / (2 * (again[0] - still[0])))
    print('sound again after stop and start: RMS %.4f' % rms)
    check(rms > 0.01, 'silent after start: RMS %.4f' % rms)


def run_then_escape(page, ready, what):
    """OK with nothing picked; once `ready` holds, Escape, and the run has ended."""
    start_run(page)
    page.wait_for(ready, 60, what)
    page.press('Escape')
    page.wait_for("introPage.state === 'ended'", 20, 'the end after Escape')


def fullscreen_refused_falls_back(options):
    # Choices made by the page's script, not by the user: the browser refuses
    # fullscreen without a user gesture, and the intro opens its window in the page.
    with open_page(options) as page:
        page.wait_for_dialog()
        page.js('Module._webDialogClick(6); Module._webDialogClick(0)')
        page.wait_for_running()
        page.wait_for('introPage.framesDrawn > 10', 60, 'frames drawn')
        state = page.js("var c = document.getElementById('canvas');"
                        " return [c.width, c.height, c.clientWidth, document.fullscreenElement === null]")
    check(state == [640, 480, 640, True], 'after a refused fullscreen: %s' % state)


@contextlib.contextmanager
def serve_web(folder):
    """scripts/serve-web.sh serving `folder` on a free port of E2E_PORTS: yields its address."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'scripts', 'serve-web.sh')
    with ports.taken(1) as [port]:
        server = subprocess.Popen(['bash', script], env=dict(os.environ, PORT=str(port), WEB_DIST=folder),
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            line = server.stdout.readline()  # printed once it listens
            address = 'http://127.0.0.1:%d/' % port
            # It moves on to the next port when the one given is taken: not ours.
            check(address in line, 'serve-web.sh does not serve at %s: %r' % (address, line))
            yield address
        finally:
            server.terminate()
            server.wait(timeout=30)


def page_through_serve_web(options):
    # The page as scripts/serve-web.sh sends it, with the precompressed copies
    # that build-web.sh writes beside the files: the engine decodes them, takes
    # the program, and shows the dialog with nothing said in its console.
    names = ('index.html', 'icon.png', 'intro.js', 'intro.wasm')
    with tempfile.TemporaryDirectory(prefix='intro-serve-web-') as folder:
        for name in names:
            shutil.copyfile(os.path.join(options.dist, name), os.path.join(folder, name))
        for name in ('index.html', 'intro.js', 'intro.wasm'):
            path = os.path.join(folder, name)
            with open(path, 'rb') as source, open(path + '.gz', 'wb') as copy:
                copy.write(gzip.compress(source.read(), 9))
            if shutil.which('brotli'):
                subprocess.run(['brotli', '-q', '11', '-o', path + '.br', path], check=True)
        with serve_web(folder) as address, open_page(options, base_url=address) as page:
            page.wait_for_dialog()
            sizes = page.js("return performance.getEntriesByType('resource').map(function (e) {"
                            " return [e.name.split('/').pop(), e.encodedBodySize, e.decodedBodySize]; })")
            problems = page.problems()
    print('sent and decoded sizes: %s' % sizes)
    check(not problems, 'console warnings or errors: %s' % problems)
    sent = {name: (encoded, decoded) for name, encoded, decoded in sizes}
    for name in ('intro.js', 'intro.wasm'):
        check(name in sent, '%s was not fetched' % name)
        encoded, decoded = sent[name]
        if encoded == 0:
            raise webpage.Skip('%s: no transfer sizes in its resource timing' % options.engine)
        check(decoded == os.path.getsize(os.path.join(options.dist, name)), '%s decoded to %d bytes' % (name, decoded))
        check(encoded < decoded / 2, '%s came uncompressed (%d bytes for %d)' % (name, encoded, decoded))


def console_stays_quiet(options):
    # A whole visit: the dialog, OK, frames and sound, Escape. Not one warning or
    # error in the console, no failed request (the icon included), nothing uncaught.
    with open_page(options) as page:
        run_then_escape(page, 'introPage.framesDrawn > 120', 'frames drawn')
        problems = page.problems()
    for problem in problems:
        print('  %s' % problem)
    check(not problems, '%d console warnings, errors or failed requests (above)' % len(problems))


def batching_same_pixels(options):
    frame = 600
    pictures, calls = [], []
    for batching in ('1', '0'):
        with open_page(options, CAPTURE_STEP + '&capture=%d&batching=%s' % (frame, batching),
                       many_draw_calls=True) as page:
            start_run(page)
            pictures.append(page.wait_for_frame(frame))
            calls.append(page.js('return Math.max.apply(null, introPage.drawCalls)'))
    difference = rmse_percent(pictures[0], pictures[1])
    print('frame %d: batched %d draw calls, unbatched %d; RMSE %.4f %%' % (frame, calls[0], calls[1], difference))
    check(calls[0] < calls[1] / 10, 'batching did not join the batches (%d and %d calls)' % tuple(calls))
    check(pictures[0].rows == pictures[1].rows, 'batched and unbatched pixels differ (RMSE %.4f %%)' % difference)


CASES = {
    'PageLoads': page_loads,
    'DialogShowsTemplateControls': dialog_shows_template_controls,
    'DialogKeyboard': dialog_keyboard,
    'FramesMatchNativeCapture': frames_match_native,
    'TextLinesAppearAtTheirTimes': text_lines_appear,
    'AudioStartsAgainAfterStop': audio_starts_again_after_stop,
    'AudioAfterOkThroughScriptProcessor': lambda options: audio_after_ok(options, 'script-processor'),
    'AudioStartsAgainAfterStopThroughScriptProcessor':
        lambda options: audio_starts_again_after_stop(options, 'script-processor'),
    'FullscreenRefusedFallsBackToWindow': fullscreen_refused_falls_back,
    'ConsoleStaysQuiet': console_stays_quiet,
    'PageThroughServeWeb': page_through_serve_web,
    'BatchingGivesSamePixels': batching_same_pixels,
}
CASES.update(layout_cases.CASES)
CASES.update(failure_cases.CASES)


def run_once(options):
    """Runs the case once: (its failure or None, the engine's crash lines of its pages)."""
    seen = len(webpage.ENGINE_CRASHES)
    failure = None
    try:
        CASES[options.case](options)
    except webpage.Skip:
        raise
    except AssertionError as error:
        failure = error
    except Exception as error:  # a driver's or the browser's own failure
        traceback.print_exc()
        failure = error
    return failure, webpage.ENGINE_CRASHES[seen:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--dist', required=True)
    parser.add_argument('--capture')
    parser.add_argument('--module')
    parser.add_argument('--engine', choices=webpage.ENGINES, default=webpage.DEFAULT_ENGINE)
    parser.add_argument('--screenshots', help='folder for the screenshots that cases take')
    parser.add_argument('case', choices=sorted(CASES))
    options = parser.parse_args()
    try:
        failure, crashes = run_once(options)
        if failure is not None and crashes:
            # The engine's own crash (its log says so), not the page's: once
            # more in a fresh browser, counted; a second crash fails the case.
            record_retry(os.environ.get('INTRO_TEST_NAME') or 'Web.%s.%s' % (options.engine, options.case),
                         crashes[0])
            failure, crashes = run_once(options)
            if crashes:
                failure = AssertionError('the engine crashed again on the case\'s second run (%s)%s' % (
                    crashes[0], '; and: %s' % failure if failure else ''))
        elif crashes:
            print('note: the engine crashed, after the case had what it checks (%s)' % crashes[0], file=sys.stderr)
    except webpage.Skip as reason:
        print('skipped: %s' % reason)
        return SKIPPED
    if failure is not None:
        print('FAILED: %s' % failure)
        return 1
    print('passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
