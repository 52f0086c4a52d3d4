"""Cases of the page in windows of every size: the dialog that fits (its own
scroll, caption in sight), the canvas that fits (whole, centred, aspect kept,
never scaled up, following resizes), sharp pixels on a high-DPI screen, and a
phone used by touch alone."""
import time

from case_support import canvas_box, check, open_page, screenshot
from webpage import Skip

# Window sizes in CSS pixels (None: webpage.PHONE, with touch in Chromium), and
# whether the dialog's controls must scroll there: only where the window is
# smaller than the dialog.
SIZES = {'1280x1024': ((1280, 1024), False), '800x600': ((800, 600), False), 'Phone': (None, False),
         'Tiny': ((400, 300), True)}
# What each size turns into for the resize check: a smaller window, a larger
# one, a phone turned on its side.
RESIZED = {'1280x1024': (800, 600), '800x600': (1280, 1024), 'Phone': (844, 390)}

MODE_1024 = 3  # the "1024x768" radio button


def page_at(options, size_name, query='', **kwargs):
    size = SIZES[size_name][0]
    if size is None:
        return open_page(options, query, phone=True, **kwargs)
    return open_page(options, query, size=size, **kwargs)


def choose(page, index):
    """A tap on a phone in Chromium, a click elsewhere."""
    if page.phone and page.engine == 'chromium':
        page.tap_item(index)
    else:
        page.click_item(index)


def dialog_fits(options, size_name):
    with page_at(options, size_name) as page:
        page.wait_for_dialog()
        placed = page.js("""
            var box = document.getElementById('options-dialog'), r = box.getBoundingClientRect();
            var caption = box.querySelector('.caption').getBoundingClientRect();
            var scroller = box.querySelector('.scroller');
            var vw = document.documentElement.clientWidth, vh = window.innerHeight;
            var start = [scroller.scrollLeft, scroller.scrollTop];
            var scrolls = scroller.scrollHeight > scroller.clientHeight || scroller.scrollWidth > scroller.clientWidth;
            // Every control can be brought into sight by the dialog's own scroll,
            // with the caption still in sight.
            var unreachable = [];
            box.querySelectorAll('[data-item]').forEach(function (e) {
              if (e.hidden) return;
              e.scrollIntoView({block: 'nearest', inline: 'nearest'});
              var c = e.getBoundingClientRect(), k = box.querySelector('.caption').getBoundingClientRect();
              if (c.left < -0.5 || c.top < k.bottom - 0.5 || c.right > vw + 0.5 || c.bottom > vh + 0.5 || k.top < -0.5)
                unreachable.push(Number(e.dataset.item));
            });
            scroller.scrollTop = scroller.scrollLeft = 0;
            return {dialog: [r.left, r.top, r.right, r.bottom], caption: [caption.left, caption.top,
                    caption.right, caption.bottom], viewport: [vw, vh], start: start, scrolls: scrolls,
                    unreachable: unreachable, page: [document.scrollingElement.scrollLeft,
                    document.scrollingElement.scrollTop]};""")
        print('%s: the dialog at %s in %s, scrolls: %s' % (size_name, placed['dialog'], placed['viewport'],
                                                           placed['scrolls']))
        vw, vh = placed['viewport']
        left, top, right, bottom = placed['dialog']
        check(left >= -0.5 and top >= -0.5 and right <= vw + 0.5 and bottom <= vh + 0.5,
              'the dialog %s does not fit the window %s' % (placed['dialog'], placed['viewport']))
        check(placed['caption'][1] >= -0.5 and placed['caption'][3] <= vh + 0.5, 'the caption is out of sight')
        check(placed['start'] == [0, 0], 'the dialog opens scrolled to %s, not at its top' % placed['start'])
        check(not placed['unreachable'], 'controls %s cannot be scrolled into sight' % placed['unreachable'])
        check(placed['page'] == [0, 0], 'the page itself scrolled to %s' % placed['page'])
        must_scroll = SIZES[size_name][1]
        check(placed['scrolls'] == must_scroll, 'the dialog %s in %s' % (
            'does not scroll' if must_scroll else 'scrolls', placed['viewport']))
        screenshot(page, options, 'dialog-' + size_name.lower())
        # And it works at this size: a choice, then OK.
        choose(page, MODE_1024)
        check(page.checked_items() == [MODE_1024], 'the choice did not take: %s' % page.checked_items())
        choose(page, 0)
        page.wait_for_running()


def fit_problems(box, mode):
    """What is wrong with the canvas's place on the page, for a run at `mode`."""
    problems = []
    vw, vh = box['viewport']
    if box['hidden'] or box['buffer'] != list(mode):
        problems.append('drawing buffer %s (hidden: %s), not %s' % (box['buffer'], box['hidden'], mode))
    if box['left'] < -0.5 or box['top'] < -0.5 or box['right'] > vw + 0.5 or box['bottom'] > vh + 0.5:
        problems.append('cut off: %s in %s' % ([box['left'], box['top'], box['right'], box['bottom']], [vw, vh]))
    if abs(box['left'] - (vw - box['right'])) > 1.0:
        problems.append('not centred: %g left, %g right' % (box['left'], vw - box['right']))
    if abs(box['width'] - box['height'] * mode[0] / mode[1]) > 1.0:
        problems.append('aspect changed: %g x %g' % (box['width'], box['height']))
    if box['width'] > mode[0] + 0.01:
        problems.append('scaled up to %g' % box['width'])
    # Not needlessly small: full size, or as wide or as tall as the room allows.
    if box['width'] < mode[0] - 1 and box['right'] - box['left'] < vw - 16 - 2 and box['status'] < vh - 8 - 2:
        problems.append('smaller than the window allows: %g x %g in %s' % (box['width'], box['height'], [vw, vh]))
    return problems


def fitted(page, mode):
    box = canvas_box(page)
    box['status'] = page.js("var r = document.getElementById('status').getBoundingClientRect();"
                            " var b = document.getElementById('end-run'); if (!b.hidden) r = b.getBoundingClientRect();"
                            " return r.bottom")
    return box, fit_problems(box, mode)


def wait_fitted(page, mode, what):
    page.wait_for('introPage.framesDrawn > 10', 60, 'frames drawn')
    box, problems = fitted(page, mode)
    end = time.monotonic() + 10
    while problems and time.monotonic() < end:  # a resize reaches the page as an event
        time.sleep(0.05)
        box, problems = fitted(page, mode)
    print('%s: the canvas at %gx%g from (%g, %g) in %s, status line ends at %g' % (
        what, box['width'], box['height'], box['left'], box['top'], box['viewport'], box['status']))
    check(not problems, '%s: %s' % (what, '; '.join(problems)))
    return box


def run_fits(options, size_name):
    mode = (1024, 768)
    with page_at(options, size_name) as page:
        page.wait_for_dialog()
        choose(page, MODE_1024)
        choose(page, 0)
        page.wait_for_running()
        wait_fitted(page, mode, size_name)
        screenshot(page, options, 'run-' + size_name.lower())
        width, height = RESIZED[size_name]
        page.resize(width, height)
        page.wait_for('window.innerWidth === %d && window.innerHeight === %d' % (width, height), 30, 'the resize')
        drawn = page.js('return introPage.framesDrawn')
        wait_fitted(page, mode, 'resized to %dx%d' % (width, height))
        page.wait_for('introPage.framesDrawn > %d + 10' % drawn, 60, 'frames after the resize')
        screenshot(page, options, 'run-%s-resized' % size_name.lower())


def crisp_on_high_dpi(options):
    # Two device pixels a CSS pixel: a 640 x 480 run in a large window shows
    # each of its pixels as 2 x 2 device pixels, unsmoothed; scaled down in a
    # 600 x 500 window, it is smoothed, on whole device pixels.
    with open_page(options, size=(1280, 1024), scale=2) as page:
        page.wait_for_dialog()
        page.click_item(0)
        page.wait_for_running()
        box = wait_fitted(page, (640, 480), 'at 2 device pixels a CSS pixel')
        check(box['ratio'] == 2, 'the device pixel ratio is %s, not 2' % box['ratio'])
        check(box['pixelated'] and box['width'] == 640, 'not shown 1:2 unsmoothed: %s' % box)
        screenshot(page, options, 'run-high-dpi')
        page.resize(600, 500)
        page.wait_for('window.innerWidth === 600', 30, 'the resize')
        box = wait_fitted(page, (640, 480), 'resized to 600x500')
        device = [box['width'] * 2, box['height'] * 2]
        check(not box['pixelated'] and all(abs(d - round(d)) < 1e-6 for d in device),
              'scaled down: %s device pixels, pixelated %s' % (device, box['pixelated']))


def phone_by_touch(options):
    # A phone with no keyboard: the dialog by taps, then the visible end of the run.
    with open_page(options, phone=True) as page:
        if not page.js("return matchMedia('(pointer: coarse)').matches"):
            raise Skip('%s: no touch screen to emulate here' % options.engine)
        page.wait_for_dialog()
        page.tap_item(2)
        page.tap_item(6)
        page.tap_item(6)
        check(page.checked_items() == [2], 'taps on 800x600 and twice on Fullscreen: %s' % page.checked_items())
        screenshot(page, options, 'phone-dialog')
        page.tap_item(0)
        page.wait_for_running()
        wait_fitted(page, (800, 600), 'the phone')
        button = page.js("var b = document.getElementById('end-run'), r = b.getBoundingClientRect();"
                         " return [b.hidden, r.top, r.bottom, r.width, r.height, window.innerHeight]")
        check(not button[0] and button[2] <= button[5] and button[3] >= 44 and button[4] >= 44,
              'no visible end button the size of a finger: %s' % button)
        screenshot(page, options, 'phone-run')
        page.tap('#end-run')
        page.wait_for("introPage.state === 'ended'", 20, 'the end after the end button')
        ended = page.js("return [introPage.exitCode, document.getElementById('end-run').hidden]")
        check(ended == [0, True], 'after the end button: exit code %s, button hidden %s' % tuple(ended))


CASES = {'DialogFits' + name: (lambda options, name=name: dialog_fits(options, name)) for name in SIZES}
CASES.update({'RunFits' + name: (lambda options, name=name: run_fits(options, name)) for name in RESIZED})
CASES.update({'CrispOnHighDpi': crisp_on_high_dpi, 'PhoneByTouch': phone_by_touch})
