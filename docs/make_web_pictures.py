#!/usr/bin/python3
"""Makes the README's pictures of the web build, in headless Chromium:
  docs/web_dialog.png   the page with the options dialog
  docs/web_page.png     the page running the intro at 640 x 480, 12 s in
Usage: docs/make_web_pictures.py [DIST]   (default dist/web, from scripts/build-web.sh;
needs ImageMagick's convert to make the files small)
"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', 'tests', 'platform', 'web'))
import webpage  # noqa: E402

dist = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'dist', 'web')


def save(page, name):
    with tempfile.TemporaryDirectory() as work:
        raw = os.path.join(work, 'page.png')
        page.screenshot(raw)
        target = os.path.join(here, name)
        # The whole window (the page centres its content), in a palette of 256 colours.
        subprocess.run(['convert', raw, '-colors', '256', '-strip', target + '.tmp.png'], check=True)
        os.replace(target + '.tmp.png', target)


# The capture tool's time step, so that frame 720 is 12 s of scene time.
with webpage.Page(dist, 'capturestep=1&pauseAt=720', size=(760, 560)) as page:
    page.wait_for_dialog()
    save(page, 'web_dialog.png')
    page.click_item(0)
    # The run held after frame 720 (12 s of scene time), while the page shows it.
    page.wait_for('introPage.paused !== null', 120, 'frame 720')
    save(page, 'web_page.png')
    page.js('introPage.resume()')
