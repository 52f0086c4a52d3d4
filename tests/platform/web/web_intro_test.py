#!/usr/bin/python3
"""End-to-end tests of the web build in headless Chromium.

    web_intro_test.py --dist DIR [--capture TOOL] [--module FILE] CASE

runs one case (CTest runs each as Web.<CASE>). DIR holds index.html, intro.js and
intro.wasm; TOOL is the native capture tool (tools/capture), whose OSMesa frames
the browser's must match; FILE is the intro's XM module, rendered by the system's
libxmp for the expected sound level. Exit status 0 passed, 1 failed.
"""
import argparse
import ctypes
import ctypes.util
import math
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webpage  # noqa: E402
from webpage import KEYS, STEP_MS, Page, read_png, rmse_percent  # noqa: E402

# The template's 21 controls in its order: kind and caption.
TEMPLATE = [
    ('button', 'OK'), ('radio', '640x480'), ('radio', '800x600'), ('radio', '1024x768'),
    ('radio', '16 Bpp'), ('radio', '32 Bpp'), ('checkbox', 'Fullscreen'), ('radio', '8 Bit'),
    ('radio', '16 bit'), ('radio', '24 bit'), ('radio', '32 bit'), ('radio', '8 Bit'),
    ('radio', '16 Bit'), ('radio', '24 bit'), ('radio', '32 bit'), ('group', 'Resolution'),
    ('group', 'Color Depth'), ('group', 'Z-Buffer (16-bit recommended)'), ('group', 'Stencil Buffer'),
    ('button', 'Cancel'), ('checkbox', 'Turn off Stencil buffer (recommended)'),
]

# Differences between the browser's WebGL (SwiftShader) and OSMesa's rasterisers:
# edges, texture filtering and blending rounding; most of it in the text, whose
# glyphs sit at fractional positions (SwiftShader draws them sharper). Measured:
# 1.1 % for a whole frame with text, 0.25 % for the background and metaballs alone.
FRAME_TOLERANCE_PERCENT = 2.0

# A fixed time step: frame n shows scene time n / 60 s on both sides.
FIXED = 'pace=timeout&step=%r' % STEP_MS


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def native_frame(tool, seconds, size='640x480'):
    with tempfile.TemporaryDirectory(prefix='intro-capture-') as folder:
        prefix = os.path.join(folder, 'frame')
        subprocess.run([tool, '--size', size, '--from', repr(seconds), '--to', repr(seconds),
                        '--out', prefix], check=True, stdout=subprocess.DEVNULL, timeout=300)
        return read_png(prefix + '_00000.png')


def start_run(page):
    page.wait_for_dialog()
    page.click_item(0)  # OK with nothing picked
    page.wait_for("introPage.state === 'running'", 30, 'the canvas after OK')


# ---- the cases


def page_loads(options):
    with Page(options.dist) as page:
        page.wait_for_dialog()
        check(page.js("return document.querySelector('#options-dialog .caption').textContent") == 'Options',
              'the dialog is captioned "Options"')
        check(page.js("return document.getElementById('canvas').hidden"), 'no canvas before OK')
        errors = page.console_errors()
        check(not errors, 'console errors: %s' % errors)


def dialog_shows_template_controls(options):
    with Page(options.dist) as page:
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
    with Page(options.dist) as page:
        page.wait_for_dialog()
        check(page.focused_item() == 0, 'OK has the first focus, not control %d' % page.focused_item())
        page.press(KEYS.TAB)
        check(page.focused_item() == 1, 'Tab enters the resolution group at its first button')
        page.press(KEYS.ARROW_RIGHT)
        check(page.focused_item() == 2 and page.checked_items() == [2], 'Right selects 800x600')
        page.press(KEYS.ARROW_RIGHT)
        page.press(KEYS.ARROW_RIGHT)
        check(page.focused_item() == 1 and page.checked_items() == [1], 'the arrows wrap within the group')
        page.press(KEYS.TAB)
        page.press(KEYS.TAB)
        check(page.focused_item() == 6, 'Tab goes on in template order (to Fullscreen)')
        page.press(KEYS.SPACE)
        check(page.checked_items() == [1, 6], 'Space ticks the check box')
        page.press(KEYS.SPACE)
        check(page.checked_items() == [1], 'Space clears it again')
        ActionChains = webpage.ActionChains
        ActionChains(page.driver).key_down(KEYS.SHIFT).send_keys(KEYS.TAB).key_up(KEYS.SHIFT).perform()
        check(page.focused_item() == 4, 'Shift+Tab goes back to the colour group')
        page.click_item(3)
        check(page.checked_items() == [3], 'a click selects 1024x768')
        page.press(KEYS.ENTER)
        page.wait_for("introPage.state === 'running'", 30, 'the canvas after Enter')
        size = page.js("var c = document.getElementById('canvas'); return [c.width, c.height]")
        check(size == [1024, 768], 'Enter runs with the chosen 1024 x 768, not %s' % size)


def ok_with_nothing_picked(options):
    with Page(options.dist) as page:
        start_run(page)
        size = page.js("var c = document.getElementById('canvas');"
                       " return [c.width, c.height, c.clientWidth, c.clientHeight, c.hidden]")
        check(size == [640, 480, 640, 480, False], 'the canvas is %s, not a shown 640 x 480' % size)
        page.wait_for('introPage.framesDrawn > 30', 60, 'frames drawn')


def frame_matches_native(options):
    frame = 600  # 10 s of scene time
    with Page(options.dist, FIXED + '&capture=%d' % frame) as page:
        start_run(page)
        web = page.wait_for_frame(frame)
    native = native_frame(options.capture, frame / 60.0)
    difference = rmse_percent(web, native)
    print('frame %d: RMSE %.3f %% of full scale against the native OSMesa capture' % (frame, difference))
    check(difference < FRAME_TOLERANCE_PERCENT,
          'frame %d differs by %.3f %% (tolerance %g %%)' % (frame, difference, FRAME_TOLERANCE_PERCENT))


def metaballs_move(options):
    with Page(options.dist, FIXED + '&capture=300,330') as page:
        start_run(page)
        first = page.wait_for_frame(300)
        second = page.wait_for_frame(330)
    # The middle of the picture, where the metaballs are, changes; the sky's top
    # corner (the still background) does not.
    middle = rmse_percent(first.region(160, 100, 480, 380), second.region(160, 100, 480, 380))
    corner = rmse_percent(first.region(0, 100, 100, 140), second.region(0, 100, 100, 140))
    print('frames 300 and 330: middle differs by %.2f %%, background corner by %.2f %%' % (middle, corner))
    check(middle > 3.0, 'the metaballs did not move (%.2f %%)' % middle)
    check(corner < 0.5, 'the background changed (%.2f %%)' % corner)


def white_pixels(picture):
    return sum(1 for row in picture.rows for i in range(0, len(row), 3) if min(row[i:i + 3]) >= 200)


def text_lines_appear(options):
    # The text is white; the scene behind the text band (the lake's far shore,
    # the first line above the second) hardly is. At 7 s neither line shows text, at 12 s the first shows "Pelm is
    # proud", at 15 s the first has faded out and the second shows "to present".
    frames = [420, 720, 900]
    band = (0, 200, 640, 400)
    with Page(options.dist, FIXED + '&capture=%s' % ','.join(map(str, frames))) as page:
        start_run(page)
        web = [white_pixels(page.wait_for_frame(f).region(*band)) for f in frames]
    native = [white_pixels(native_frame(options.capture, f / 60.0).region(*band)) for f in frames]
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


def audio_after_ok(options):
    with Page(options.dist) as page:
        page.wait_for_dialog()
        time.sleep(1.0)
        before = page.js('return [introPage.audio.context !== null, introPage.audio.tap.frames]')
        check(before == [False, 0], 'sound before OK: %s' % before)
        page.click_item(0)
        page.wait_for('introPage.audio.tap.frames >= 4 * 44100', 60, 'four seconds of sound')
        played = page.js('return [introPage.audio.tap.frames, introPage.audio.rms(),'
                         ' introPage.audio.context.sampleRate, introPage.audio.context.state]')
    frames, web_rms, rate, state = played
    check(rate == 44100 and state == 'running', 'the output runs at %s Hz, %s' % (rate, state))
    native = native_module_rms(options.module, frames / 44100.0)
    print('sound after OK: RMS %.4f over %.2f s; native libxmp %.4f' % (web_rms, frames / 44100.0, native))
    check(abs(web_rms - native) <= 0.02 * native, 'the level %.4f is not the module\'s %.4f' % (web_rms, native))


def audio_starts_again_after_stop(options):
    # The page's stop and start, as modStopSong and a later modStartSong call them.
    with Page(options.dist) as page:
        page.wait_for_dialog()
        page.click_item(0)
        page.wait_for('introPage.audio.tap.frames >= 44100', 60, 'a second of sound')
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


def escape_ends_run(options):
    with Page(options.dist) as page:
        start_run(page)
        page.wait_for('introPage.framesDrawn > 20 && introPage.audio.tap.frames > 0', 60, 'frames and sound')
        page.press(KEYS.ESCAPE)
        page.wait_for("introPage.state === 'ended'", 20, 'the end after Escape')
        ended = page.js('return [introPage.exitCode, introPage.framesDrawn, introPage.audio.tap.frames,'
                        ' introPage.audio.context, document.getElementById("status").textContent]')
        time.sleep(1.0)
        later = page.js('return [introPage.framesDrawn, introPage.audio.tap.frames]')
    check(ended[0] == 0, 'exit code %s after Escape, not 0' % ended[0])
    check(later == ended[1:3], 'drawing or sound went on after the end: %s then %s' % (ended[1:3], later))
    check(ended[3] is None, 'the audio output is still open')
    check('ended' in ended[4], 'the page does not say that the intro ended: "%s"' % ended[4])


def cancel_ends_before_canvas(options):
    with Page(options.dist) as page:
        page.wait_for_dialog()
        page.click_item(19)
        page.wait_for("introPage.state === 'ended'", 20, 'the end after Cancel')
        ended = page.js('return [introPage.exitCode, introPage.canvasShownBeforeEnd,'
                        ' document.getElementById("canvas").hidden, introPage.framesDrawn,'
                        ' document.getElementById("options-dialog").open]')
    check(ended == [1, False, True, 0, False], 'after Cancel: %s' % ended)


def escape_in_dialog_cancels(options):
    with Page(options.dist) as page:
        page.wait_for_dialog()
        page.press(KEYS.ESCAPE)
        page.wait_for("introPage.state === 'ended'", 20, 'the end after Escape in the dialog')
        check(page.js('return introPage.exitCode') == 1, 'Escape in the dialog is Cancel (exit code 1)')


def fullscreen_choice(options):
    with Page(options.dist) as page:
        page.wait_for_dialog()
        page.click_item(6)
        page.click_item(0)
        page.wait_for("introPage.state === 'running'", 30, 'the canvas after OK')
        page.wait_for('introPage.framesDrawn > 10', 60, 'frames drawn')
        state = page.js("var c = document.getElementById('canvas');"
                        " return [c.width, c.height, document.fullscreenElement === c]")
    # Fullscreen where the browser grants it; the intro's window fallback where not.
    check(state[:2] == [640, 480], 'the drawing buffer is %s, not the chosen 640 x 480' % state[:2])
    print('fullscreen granted: %s' % state[2])


def fullscreen_refused_falls_back(options):
    # Choices made by the page's script, not by the user: the browser refuses
    # fullscreen without a user gesture, and the intro opens its window in the page.
    with Page(options.dist) as page:
        page.wait_for_dialog()
        page.js('Module._webDialogClick(6); Module._webDialogClick(0)')
        page.wait_for("introPage.state === 'running'", 30, 'the canvas after OK')
        page.wait_for('introPage.framesDrawn > 10', 60, 'frames drawn')
        state = page.js("var c = document.getElementById('canvas');"
                        " return [c.width, c.height, c.clientWidth, document.fullscreenElement === null]")
    check(state == [640, 480, 640, True], 'after a refused fullscreen: %s' % state)


def silent_without_web_audio(options):
    # A browser without Web Audio: the intro runs, silently, as on Linux without
    # an audio device.
    without = 'delete window.AudioContext; delete window.webkitAudioContext;'
    with Page(options.dist, before_page=without) as page:
        start_run(page)
        page.wait_for('introPage.framesDrawn > 60', 60, 'frames drawn')
        state = page.js('return [typeof AudioContext, introPage.audio.context, introPage.audio.tap.frames]')
    check(state == ['undefined', None, 0], 'without Web Audio: %s' % state)


def no_webgl_says_so(options):
    # A browser without WebGL: the window's context fails, the user is told as on
    # Linux, and the dialog comes back; Cancel then ends the run.
    with Page(options.dist, flags=['--disable-3d-apis']) as page:
        page.wait_for_dialog()
        page.click_item(0)
        page.wait_for("document.getElementById('message-box').open", 30, 'the warning')
        text = page.js("return document.querySelector('#message-box .text').textContent")
        check(text == "Can't create wgl DeviceContext", 'the warning says "%s"' % text)
        page.driver.find_element(webpage.By.CSS_SELECTOR, '#message-box button').click()
        page.wait_for_dialog()
        page.click_item(19)
        page.wait_for("introPage.state === 'ended'", 20, 'the end after Cancel')
        check(page.js('return introPage.exitCode') == 1, 'Cancel after the warning ends with exit code 1')


def batching_same_pixels(options):
    frame = 600
    pictures, calls = [], []
    for batching in ('1', '0'):
        with Page(options.dist, FIXED + '&capture=%d&batching=%s' % (frame, batching)) as page:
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
    'OkWithNothingPickedGives640x480': ok_with_nothing_picked,
    'FrameMatchesNativeCapture': frame_matches_native,
    'MetaballsMove': metaballs_move,
    'TextLinesAppearAtTheirTimes': text_lines_appear,
    'AudioAfterOkAtModuleLevel': audio_after_ok,
    'AudioStartsAgainAfterStop': audio_starts_again_after_stop,
    'EscapeEndsRun': escape_ends_run,
    'CancelEndsBeforeAnyCanvas': cancel_ends_before_canvas,
    'EscapeInDialogCancels': escape_in_dialog_cancels,
    'FullscreenChoice': fullscreen_choice,
    'FullscreenRefusedFallsBackToWindow': fullscreen_refused_falls_back,
    'SilentWithoutWebAudio': silent_without_web_audio,
    'NoWebGLSaysSo': no_webgl_says_so,
    'BatchingGivesSamePixels': batching_same_pixels,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--dist', required=True)
    parser.add_argument('--capture')
    parser.add_argument('--module')
    parser.add_argument('case', choices=sorted(CASES))
    options = parser.parse_args()
    try:
        CASES[options.case](options)
    except AssertionError as failure:
        print('FAILED: %s' % failure)
        return 1
    print('passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
