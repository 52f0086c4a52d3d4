"""What the browser cases share: the page in the case's engine, checks, and the
screenshots the cases leave for a person to look at."""
import os

import webpage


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
