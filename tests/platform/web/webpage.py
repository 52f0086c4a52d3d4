"""Drives the web build of the intro in headless Chromium (Debian's chromium and
chromium-driver through python3-selenium), serving dist/web on 127.0.0.1 only.

Every Page starts its own server and browser with a fresh profile and ends both.
Pixels travel as lists of rows, top row first, each a bytes object of R, G, B.
"""
import base64
import contextlib
import functools
import http.server
import os
import struct
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

CHROMIUM = os.environ.get('INTRO_CHROMIUM', '/usr/bin/chromium')
CHROMEDRIVER = os.environ.get('INTRO_CHROMEDRIVER', '/usr/bin/chromedriver')

# The intro at 60 frames a second of scene time, as tools/capture renders it.
STEP_MS = 1000.0 / 60.0


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript'})

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def served(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield 'http://127.0.0.1:%d/' % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


def chromium_options(profile, extra_flags=()):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    flags = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--no-first-run', '--no-default-browser-check', '--user-data-dir=' + profile,
             '--window-size=1280,1000', '--disable-renderer-backgrounding',
             '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows']
    if os.geteuid() == 0:
        flags.append('--no-sandbox')  # Chromium refuses its sandbox as root
    flags.extend(extra_flags)
    for flag in flags:
        options.add_argument(flag)
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    return options


class Page:
    """One browser on the page `dist/index.html?query`."""

    def __init__(self, dist, query='', flags=(), before_page=None):
        self.dist = dist
        self.query = query
        self.flags = flags
        self.before_page = before_page  # a script run in the page before its own

    def __enter__(self):
        self._stack = contextlib.ExitStack()
        base = self._stack.enter_context(served(self.dist))
        profile = self._stack.enter_context(tempfile.TemporaryDirectory(prefix='intro-web-'))
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=chromium_options(profile, self.flags))
        self._stack.callback(self.driver.quit)
        self.driver.set_script_timeout(60)
        if self.before_page:
            self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': self.before_page})
        self.driver.get(base + 'index.html' + ('?' + self.query if self.query else ''))
        return self

    def __exit__(self, *exc):
        self._stack.close()
        return False

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, script, timeout, what):
        """Polls `return <script>` until it is truthy; fails after `timeout` seconds."""
        end = time.monotonic() + timeout
        while True:
            value = self.js('return ' + script)
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError('%s: not within %g s (page log: %s)' % (what, timeout, self.page_log()))
            time.sleep(0.05)

    def page_log(self):
        try:
            return self.js('return window.introPage ? introPage.log : []')
        except Exception as error:  # the page itself is gone
            return ['no page log: %s' % error]

    def console_errors(self):
        return [entry['message'] for entry in self.driver.get_log('browser')
                if entry['level'] == 'SEVERE' and 'favicon.ico' not in entry['message']]

    def wait_for_dialog(self, timeout=30):
        self.wait_for("introPage.state === 'dialog' && document.getElementById('options-dialog').open",
                      timeout, 'the options dialog')

    def item(self, index):
        return self.driver.find_element(By.CSS_SELECTOR, '#options-dialog [data-item="%d"]' % index)

    def click_item(self, index):
        self.item(index).click()

    def press(self, key):
        ActionChains(self.driver).send_keys(key).perform()

    def focused_item(self):
        return self.js("var e = document.activeElement; return e && e.dataset.item !== undefined ?"
                       " Number(e.dataset.item) : -1")

    def checked_items(self):
        return self.js("return Array.from(document.querySelectorAll('#options-dialog [data-item] input'))"
                       ".filter(function (i) { return i.checked; })"
                       ".map(function (i) { return Number(i.parentNode.dataset.item); })")

    def wait_for_frame(self, frame, timeout=120):
        self.wait_for('introPage.captures[%d] !== undefined' % frame, timeout, 'frame %d' % frame)
        return self.captured(frame)

    def captured(self, frame):
        """The pixels of a captured frame as top-down RGB rows."""
        capture = self.js('return introPage.captures[%d]' % frame)
        width, height = capture['width'], capture['height']
        rgba = base64.b64decode(capture['rgba'])
        rows = []
        for y in range(height - 1, -1, -1):  # glReadPixels gives the bottom row first
            row = rgba[y * width * 4:(y + 1) * width * 4]
            rgb = bytearray(width * 3)
            rgb[0::3] = row[0::4]
            rgb[1::3] = row[1::4]
            rgb[2::3] = row[2::4]
            rows.append(bytes(rgb))
        return Picture(width, height, rows)


class Picture:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def region(self, x0, y0, x1, y1):
        return Picture(x1 - x0, y1 - y0, [row[x0 * 3:x1 * 3] for row in self.rows[y0:y1]])


def rmse_percent(a, b):
    """Root mean square difference of two pictures of one size, in percent of 255."""
    if (a.width, a.height) != (b.width, b.height):
        raise AssertionError('sizes differ: %dx%d and %dx%d' % (a.width, a.height, b.width, b.height))
    total = 0
    for row_a, row_b in zip(a.rows, b.rows):
        total += sum((x - y) * (x - y) for x, y in zip(row_a, row_b))
    count = a.width * a.height * 3
    return 100.0 * (total / count) ** 0.5 / 255.0


def read_png(path):
    """An 8-bit RGB or RGBA PNG (as tools/capture writes) as top-down RGB rows."""
    with open(path, 'rb') as file:
        data = file.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('%s: not a PNG file' % path)
    position, chunks, header = 8, [], None
    while position < len(data):
        length, kind = struct.unpack('>I4s', data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            chunks.append(body)
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError('%s: only 8-bit RGB or RGBA PNG without interlace is read here' % path)
    raw = zlib.decompress(b''.join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 255
        previous = line
        if channels == 4:
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[0::4], line[1::4], line[2::4]
            rows.append(bytes(rgb))
        else:
            rows.append(bytes(line))
    return Picture(width, height, rows)


KEYS = Keys
