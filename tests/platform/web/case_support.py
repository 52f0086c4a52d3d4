"""What the browser cases share: the page in the case's engine, checks, and the
screenshots the cases leave for a person to look at."""
import os
import sys

import webpage

# Engines that cannot show the page fullscreen here, and why.
NO_FULLSCREEN = {'firefox': 'Firefox refuses the page\'s fullscreen on an Xvfb here, with or without a window manager'}


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def open_page(options, query='', **kwargs):
    """The page in the engine the case runs in (options.engine)."""
    return webpage.Page(options.dist, query, engine=options.engine, **kwargs)


def screenshot(page, options, name):
    """Keeps what the page shows as <screenshots>/<engine>-<name>.png (when asked)."""
    if not options.screenshots:
        return None
    os.makedirs(options.screenshots, exist_ok=True)
    path = os.path.join(options.screenshots, '%s-%s.png' % (options.engine, name))
    # WebKit's driver can snapshot a page whose last change has not been
    # painted yet (a white picture): wait for two frames of the page first.
    page.js('window.introShotPainted = false; requestAnimationFrame(function () {'
            ' requestAnimationFrame(function () { window.introShotPainted = true; }); });')
    page.wait_for('window.introShotPainted', 30, 'the page painted before its screenshot')
    partial = path[:-len('.png')] + '.partial.png'
    page.screenshot(partial)
    os.replace(partial, path)
    print('screenshot: %s' % path)
    return path


def start_run(page):
    page.wait_for_dialog()
    page.click_item(0)  # OK with nothing picked
    page.wait_for_running()


def canvas_box(page):
    """The canvas's drawing buffer and its place on the page, with the viewport."""
    return page.js("""
        var c = document.getElementById('canvas'), r = c.getBoundingClientRect();
        return {buffer: [c.width, c.height], left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                width: r.width, height: r.height, hidden: c.hidden,
                viewport: [document.documentElement.clientWidth, window.innerHeight],
                ratio: window.devicePixelRatio, pixelated: c.classList.contains('pixelated')};""")


def record_retry(name, evidence):
    """One line, "<test name>\t<evidence>", appended to the retries file
    (INTRO_TEST_RETRIES, where scripts/run-tests.sh counts them), and said."""
    print('retry: %s: the engine crashed under the case (%s); once more in a fresh browser' % (name, evidence),
          file=sys.stderr)
    path = os.environ.get('INTRO_TEST_RETRIES')
    if path:
        with open(path, 'a') as retries:  # one short write: whole, even beside other tests
            retries.write('%s\t%s\n' % (name, evidence.replace('\t', ' ').replace('\n', ' ')))
