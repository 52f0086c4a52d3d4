"""Drives the web build of the intro in one of three browser engines:

  chromium  Debian's chromium, headless, through chromium-driver (python3-selenium);
  firefox   Debian's firefox-esr in a window on an Xvfb of its own, through npm's
            puppeteer-core over WebDriver BiDi (firefox_bridge.js; no geckodriver);
  webkit    WebKitGTK's MiniBrowser (--automation) in a window on an Xvfb of its
            own, through WebKitWebDriver (python3-selenium).

Every Page serves dist/web on 127.0.0.1 (page_server.py), starts its own
browser with a fresh profile (and its own X server where it needs one: display.py,
on a display of E2E_DISPLAYS) and ends them all. Every port that the page's
server, the driver and the browser listen on is one of E2E_PORTS (ports.py),
given to each explicitly. Pixels travel as pictures.Picture.

An engine's own crash is told by the engine's own log: MiniBrowser's
"WebProcess CRASHED" (WebKitGTK's page process died). Each such line a page saw
is in ENGINE_CRASHES once the page has closed; web_intro_test.py runs a case
once more on it, and only on it.
"""
import base64
import contextlib
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

import display
import page_server
import ports
from pictures import Picture, read_png, rmse_percent, write_png  # noqa: F401 (the cases' names)

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.common.exceptions import WebDriverException

CHROMIUM = os.environ.get('INTRO_CHROMIUM', '/usr/bin/chromium')
CHROMEDRIVER = os.environ.get('INTRO_CHROMEDRIVER', '/usr/bin/chromedriver')
FIREFOX = os.environ.get('INTRO_FIREFOX', '/usr/bin/firefox-esr')
WEBKIT_DRIVER = os.environ.get('INTRO_WEBKIT_DRIVER', '/usr/bin/WebKitWebDriver')
MINIBROWSER = os.environ.get('INTRO_MINIBROWSER', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser')
# puppeteer-core's node_modules folder (the fixture Web.NodeModulesInstalled installs it from
# tests/platform/web/package-lock.json into the web build folder).
NODE_MODULES = os.environ.get('INTRO_WEB_NODE_MODULES', '')

ENGINES = ('chromium', 'firefox', 'webkit')
DEFAULT_ENGINE = os.environ.get('INTRO_WEB_ENGINE', 'chromium')

# A phone, as Chromium's mobile emulation gives it: 390 x 844 CSS pixels at
# three device pixels each, touch events on.
PHONE = {'width': 390, 'height': 844, 'scale': 3}

SELENIUM_KEYS = {'Tab': Keys.TAB, 'Enter': Keys.ENTER, 'Escape': Keys.ESCAPE, 'Space': Keys.SPACE,
                 'ArrowLeft': Keys.ARROW_LEFT, 'ArrowRight': Keys.ARROW_RIGHT,
                 'ArrowUp': Keys.ARROW_UP, 'ArrowDown': Keys.ARROW_DOWN}


class Skip(Exception):
    """This engine cannot do what the case needs here; the message says why."""


# The engine's own words for a crash of its page process, in its log (seen with
# WebKitGTK on llvmpipe, rarely, on a loaded machine; its driver then answers
# every script with an unparsable result, or no more).
ENGINE_CRASH_LINES = {'webkit': 'WebProcess CRASHED'}

# Every line of an engine's log with its crash words, from each page closed so
# far in this process: "<engine>: <the line>".
ENGINE_CRASHES = []

# INTRO_WEB_CRASH_ENGINE=first or every: the engine's page process is killed
# once the page has loaded, in the first page of this process or in every one:
# a crash put in on purpose (engine_crash_test.py), WebKit only.
CRASH_ON_PURPOSE = os.environ.get('INTRO_WEB_CRASH_ENGINE', '')
_pages_opened = 0


class Page:
    """One browser on the page `dist/index.html?query`.

    size: the viewport in CSS pixels; phone: Chromium's mobile emulation (PHONE,
    touch), other engines only take its size; scale: device pixels per CSS
    pixel (Chromium's emulation, Firefox's setting; not WebKit: Skip); webgl=False: the engine's own switch turns WebGL off;
    head_scripts, missing, truncated: see page_server.Served; from_file: the
    page opened from its folder as file://, with no server; base_url: the page
    from a server of the case's own (http://.../), not from page_server;
    screen: the size of the X screen of an engine that draws in a window
    (display.SCREEN unless given), which its fullscreen covers; window_manager:
    openbox manages that screen (it gives a fullscreen window the whole screen).
    """

    def __new__(cls, *args, engine=None, **kwargs):
        if cls is Page:
            cls = {'chromium': ChromiumPage, 'firefox': FirefoxPage, 'webkit': WebKitPage}[engine or DEFAULT_ENGINE]
        return super().__new__(cls)

    def __init__(self, dist, query='', engine=None, size=(1280, 1024), phone=False, scale=1,
                 webgl=True, head_scripts=(), missing=(), truncated=None, from_file=False, before_page=None,
                 base_url=None, many_draw_calls=False, screen=None, window_manager=False):
        self.engine = engine or DEFAULT_ENGINE
        # A page of hundreds of draw calls a frame (the unbatched GL path), for
        # an engine that needs to know (WebKit below).
        self.many_draw_calls = many_draw_calls
        self.dist = dist
        self.query = query
        self.size = (PHONE['width'], PHONE['height']) if phone else tuple(size)
        self.phone = phone
        self.scale = PHONE['scale'] if phone and self.engine == 'chromium' else scale
        self.webgl = webgl
        scripts = list(head_scripts) + ([before_page] if before_page else [])
        self.served = page_server.Served(dist, scripts, missing, truncated)
        self.from_file = from_file
        self.base_url = base_url
        self.screen = screen
        self.window_manager = window_manager
        self._engine_messages = []

    def __enter__(self):
        self._stack = contextlib.ExitStack()
        try:
            if self.from_file:
                url = 'file://' + os.path.abspath(os.path.join(self.dist, 'index.html'))
            elif self.base_url:
                url = self.base_url + 'index.html'
            else:
                url = self._stack.enter_context(page_server.serving(self.served)) + 'index.html'
            if self.query:
                url += '?' + self.query
            self.home = self._stack.enter_context(display.private_home('intro-web-%s-' % self.engine))
            self.start(url)
        except BaseException:
            self._stack.close()
            raise
        return self

    def __exit__(self, *exc):
        self._stack.close()
        return False

    # ---- what each engine provides

    def start(self, url):
        raise NotImplementedError

    def js(self, script, *args):
        """Runs `script` as a function body in the page (`return` gives the value)."""
        raise NotImplementedError

    def click(self, selector):
        raise NotImplementedError

    def press(self, key, shift=False):
        """A key press by its name: Tab, Enter, Escape, Space, ArrowLeft, ..."""
        raise NotImplementedError

    def screenshot(self, path):
        raise NotImplementedError

    def engine_messages(self):
        """Warnings and errors in the engine's own log, where its driver gives one."""
        return []

    def resize(self, width, height):
        """The viewport becomes width x height CSS pixels (a resized window, a turned phone)."""
        raise NotImplementedError

    def tap(self, selector):
        raise Skip('%s: no touch input in this harness (Chromium\'s mobile emulation has it)' % self.engine)

    # ---- the same in every engine

    def wait_for(self, script, timeout, what):
        """Polls `return <script>` until it is truthy; fails after `timeout` seconds."""
        end = time.monotonic() + timeout
        while True:
            value = self.js('return ' + script)
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError('%s: not within %g s (page: %s; page log: %s)' % (
                    what, timeout, self.snapshot(), self.page_log()))
            time.sleep(0.05)

    def snapshot(self):
        """Where the page is: its state, frames and sound, for a failure's message."""
        try:
            return self.js("""if (!window.introPage) return {failure: window.introFailure || null};
                var a = introPage.audio || {};
                return {state: introPage.state, framesDrawn: introPage.framesDrawn,
                        audio: a.context ? [a.context.state, a.path, a.context.currentTime] : null,
                        tapFrames: a.tap ? a.tap.frames : null};""")
        except Exception as error:  # the page itself is gone
            return 'none: %s' % error

    def page_log(self):
        try:
            return self.js('return window.introPage ? introPage.log : []')
        except Exception as error:  # the page itself is gone
            return ['no page log: %s' % error]

    def problems(self):
        """Every console warning or error, uncaught error, failed load and failed
        request of the page so far, from the page, the engine and the server."""
        found = list(self.js('return window.__pageProblems || []') or [])
        found += self.engine_messages()
        found += ['the server answered %d for %s' % (status, path) for path, status in self.served.failed_requests()]
        return found

    def viewport(self):
        return self.js('return [window.innerWidth, window.innerHeight]')

    def wait_for_dialog(self, timeout=30):
        self.wait_for("window.introPage && introPage.state === 'dialog' &&"
                      " document.getElementById('options-dialog').open", timeout, 'the options dialog')

    def wait_for_running(self, timeout=30):
        self.wait_for("window.introPage && introPage.state === 'running'", timeout, 'the canvas after OK')

    def item_selector(self, index):
        return '#options-dialog [data-item="%d"]' % index

    def click_item(self, index):
        self.click(self.item_selector(index))

    def tap_item(self, index):
        self.tap(self.item_selector(index))

    def focused_item(self):
        return self.js("var e = document.activeElement; return e && e.dataset && e.dataset.item !== undefined ?"
                       " Number(e.dataset.item) : -1")

    def checked_items(self):
        return self.js("return Array.from(document.querySelectorAll('#options-dialog [data-item] input'))"
                       ".filter(function (i) { return i.checked; })"
                       ".map(function (i) { return Number(i.parentNode.dataset.item); })")

    # Frames are drawn as fast as the engine can; a few thousand of them in
    # SwiftShader on two busy cores take minutes.
    def wait_for_frame(self, frame, timeout=600):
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


class SeleniumPage(Page):
    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def click(self, selector):
        self.driver.find_element(By.CSS_SELECTOR, selector).click()

    def press(self, key, shift=False):
        # Down and up as separate actions: a modifier held over send_keys is lost
        # in WebKitWebDriver.
        chain = ActionChains(self.driver)
        if shift:
            chain.key_down(Keys.SHIFT)
        chain.key_down(SELENIUM_KEYS[key]).key_up(SELENIUM_KEYS[key])
        if shift:
            chain.key_up(Keys.SHIFT)
        chain.perform()

    def screenshot(self, path):
        self.driver.save_screenshot(path)


class ChromiumPage(SeleniumPage):
    def start(self, url):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        flags = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--no-first-run', '--no-default-browser-check', '--user-data-dir=' + self.home,
                 '--window-size=%d,%d' % self.size, '--disable-renderer-backgrounding',
                 '--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows']
        if not self.webgl:
            flags.append('--disable-3d-apis')
        if os.geteuid() == 0:
            flags.append('--no-sandbox')  # Chromium refuses its sandbox as root
        for flag in flags:
            options.add_argument(flag)
        # The driver's port and the browser's DevTools port, both ours (else
        # each picks any free one).
        driver_port, devtools_port = self._stack.enter_context(ports.taken(2))
        options.add_argument('--remote-debugging-port=%d' % devtools_port)
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        self.driver = webdriver.Chrome(service=ChromeService(CHROMEDRIVER, port=driver_port), options=options)
        self._stack.callback(self.driver.quit)
        self.driver.set_script_timeout(60)
        # The viewport exactly, before the page loads (media queries, the first layout).
        self._emulate()
        if self.phone:
            self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        self.driver.get(url)

    def _emulate(self):
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': self.size[0], 'height': self.size[1], 'deviceScaleFactor': self.scale,
            'mobile': bool(self.phone), 'screenOrientation': {
                'type': 'portraitPrimary' if self.size[1] >= self.size[0] else 'landscapePrimary',
                'angle': 0 if self.size[1] >= self.size[0] else 90}})

    def resize(self, width, height):
        self.size = (width, height)
        self._emulate()

    def engine_messages(self):
        for entry in self.driver.get_log('browser'):
            if entry['level'] in ('WARNING', 'SEVERE'):
                self._engine_messages.append('%s: %s' % (entry['level'].lower(), entry['message']))
        return list(self._engine_messages)

    def tap(self, selector):
        if not self.phone:
            return super().tap(selector)
        x, y = self.js("var r = document.querySelector(arguments[0]).getBoundingClientRect();"
                       " return [r.left + r.width / 2, r.top + r.height / 2]", selector)
        point = [{'x': x, 'y': y}]
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': point})
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


class WebKitPage(SeleniumPage):
    def start(self, url):
        global _pages_opened
        if self.scale != 1:
            raise Skip('webkit: MiniBrowser has no setting for the device pixel ratio here')
        from selenium.webdriver.webkitgtk.options import Options as WebKitOptions
        from selenium.webdriver.webkitgtk.service import Service as WebKitService
        screen = self._stack.enter_context(display.own_display(screen=self.screen, window_manager=self.window_manager))
        env = display.private_environment(self.home, screen)
        driver_port, inspector_port = self._stack.enter_context(ports.taken(2))
        # MiniBrowser is started here, not by its driver: so that it listens on a
        # port of ours (the driver would pick any free one), and so that its log,
        # where it says that its page process crashed, is ours to read. The
        # driver connects to it (--target).
        args = [MINIBROWSER, '--automation',
                # Sound may start after the user's OK however long the intro takes
                # to get there (as Firefox's setting below): WebKit otherwise keeps
                # an audio context made after its gesture window "suspended" on a
                # loaded machine.
                '--autoplay-policy=allow']
        if not self.webgl:
            args.append('--enable-webgl=false')
        self._browser_log = os.path.join(self.home, 'minibrowser.log')
        self._stack.callback(self._read_engine_log)
        browser_env = dict(env, WEBKIT_INSPECTOR_SERVER='127.0.0.1:%d' % inspector_port)
        if self.many_draw_calls:
            # WebKitGTK's threaded compositor, drawing the page's WebGL layer with
            # Mesa's software renderer, dies inside swrast_dri.so (a segfault in
            # the kernel's log, "WebProcess CRASHED" in MiniBrowser's) in about
            # half the runs of a page of ~800 draw calls a frame: without
            # compositing mode such a page draws the same pixels and its process
            # lives (0 crashes in 6 runs against 4 in 8 here). Other pages keep
            # the mode: without it the failure pages' cases (no WebGL, a missing
            # intro.wasm, file://) never finished.
            browser_env['WEBKIT_DISABLE_COMPOSITING_MODE'] = '1'
        with open(self._browser_log, 'wb') as log:
            self._browser = subprocess.Popen(
                args, env=browser_env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        self._stack.callback(self._end_browser)
        self._wait_listening(inspector_port, 30, 'MiniBrowser')
        service = WebKitService(WEBKIT_DRIVER, port=driver_port, env=env,
                                service_args=['--target=127.0.0.1:%d' % inspector_port],
                                log_path=os.path.join(self.home, 'webkitwebdriver.log'))
        service.start()
        self._stack.callback(service.stop)
        self.driver = webdriver.Remote(command_executor=service.service_url, options=WebKitOptions())
        self._stack.callback(self.driver.quit)
        self.driver.set_script_timeout(60)
        self._fit_window()
        self.driver.get(url)
        _pages_opened += 1
        if CRASH_ON_PURPOSE == 'every' or (CRASH_ON_PURPOSE == 'first' and _pages_opened == 1):
            self._kill_page_process()

    def _wait_listening(self, port, timeout, what):
        end = time.monotonic() + timeout
        while True:
            if self._browser.poll() is not None:
                raise AssertionError('%s ended at its start (status %s): %s' % (
                    what, self._browser.returncode, self._engine_log()[-2000:]))
            try:
                socket.create_connection(('127.0.0.1', port), 1).close()
                return
            except OSError:
                if time.monotonic() > end:
                    raise AssertionError('%s does not listen on port %d within %g s' % (what, port, timeout))
                time.sleep(0.05)

    def _engine_log(self):
        try:
            with open(self._browser_log, 'rb') as log:
                return log.read().decode(errors='replace')
        except OSError:
            return ''

    def _end_browser(self):
        self._browser.terminate()
        try:
            self._browser.wait(30)
        except subprocess.TimeoutExpired:
            self._browser.kill()
            self._browser.wait()

    def _read_engine_log(self):
        """Once MiniBrowser has ended: its crash lines into ENGINE_CRASHES, and its
        whole log onto the test's standard error."""
        text = self._engine_log()
        if text.strip():
            sys.stderr.write('MiniBrowser said:\n' + ''.join('    ' + line + '\n' for line in text.splitlines()))
        ENGINE_CRASHES.extend('webkit: ' + line.strip() for line in text.splitlines()
                              if ENGINE_CRASH_LINES['webkit'] in line)

    def _kill_page_process(self):
        """The crash put in on purpose: MiniBrowser's page process (our own
        browser's child) is killed, as a crash would end it."""
        children = subprocess.run(['pgrep', '-P', str(self._browser.pid)], capture_output=True, text=True).stdout
        for pid in children.split():
            try:
                with open('/proc/%s/comm' % pid) as comm:
                    if comm.read().startswith('WebKitWebProces'):
                        os.kill(int(pid), signal.SIGKILL)
                        print('webkit: killed the page process %s on purpose' % pid, file=sys.stderr)
            except OSError:
                pass

    def resize(self, width, height):
        self.size = (width, height)
        self._fit_window()

    def _fit_window(self):
        # The window's outer size so that the page's viewport is the wanted size
        # (the window's own frame and bars differ between versions).
        width, height = self.size
        self.driver.set_window_size(width, height)
        for _ in range(3):
            inner = self.viewport()
            if inner == [width, height]:
                return
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer['width'] + width - inner[0], outer['height'] + height - inner[1])
        inner = self.viewport()
        if inner[0] > width or inner[1] > height:
            raise Skip('webkit: MiniBrowser\'s window has no viewport smaller than %dx%d here (%dx%d asked)'
                       % (inner[0], inner[1], width, height))
        if inner != [width, height]:
            raise AssertionError('WebKit: the viewport is %s, not %dx%d' % (inner, width, height))


class FirefoxPage(Page):
    def start(self, url):
        if not NODE_MODULES or not os.path.isdir(os.path.join(NODE_MODULES, 'puppeteer-core')):
            raise AssertionError('puppeteer-core is not installed (INTRO_WEB_NODE_MODULES=%r): '
                                 'the fixture Web.NodeModulesInstalled installs it (npm ci of tests/platform/web/package-lock.json)' % NODE_MODULES)
        screen = self._stack.enter_context(display.own_display(screen=self.screen, window_manager=self.window_manager))
        env = display.private_environment(self.home, screen)
        env['NODE_PATH'] = NODE_MODULES
        node = shutil.which('node') or '/usr/bin/node'
        self._log = tempfile.TemporaryFile()
        self._bridge = subprocess.Popen([node, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                            'firefox_bridge.js')],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._log, env=env)
        self._stack.callback(self._end_bridge)
        prefs = {
            # No first-run pages, updates or telemetry: nothing but the page itself.
            'browser.shell.checkDefaultBrowser': False, 'app.update.enabled': False,
            'datareporting.policy.dataSubmissionEnabled': False, 'toolkit.telemetry.enabled': False,
            'browser.aboutwelcome.enabled': False, 'dom.disable_open_during_load': False,
            # Escape and the page's fullscreen without a prompt.
            'full-screen-api.warning.timeout': 0,
            # The page decides about WebGL as in any other browser, not a blocklist here.
            'webgl.force-enabled': bool(self.webgl), 'webgl.disabled': not self.webgl,
            # Sound may start after the user's OK, as in any browser (not on a "muted" tab).
            'media.autoplay.default': 0,
            # This machine has no sound server: Firefox's stand-in output, which
            # consumes samples at the context's rate (as Chromium's headless output
            # does), instead of a context that never leaves "suspended".
            'media.cubeb.force_mock_context': True,
        }
        if self.scale != 1:
            prefs['layout.css.devPixelsPerPx'] = str(self.scale)
        profile = os.path.join(self.home, 'profile')
        os.makedirs(profile)
        # The port of Firefox's WebDriver BiDi, ours (else it picks any free one).
        bidi_port, = self._stack.enter_context(ports.taken(1))
        self._call('launch', executable=FIREFOX, profile=profile, url=url, port=bidi_port,
                   width=self.size[0], height=self.size[1], prefs=prefs)

    def _call(self, op, **fields):
        fields['op'] = op
        self._bridge.stdin.write((json.dumps(fields) + '\n').encode())
        self._bridge.stdin.flush()
        line = self._bridge.stdout.readline()
        if not line:
            self._log.seek(0)
            raise AssertionError('the Firefox bridge ended: %s' % self._log.read().decode(errors='replace')[-2000:])
        answer = json.loads(line)
        if not answer['ok']:
            raise AssertionError('Firefox: %s failed: %s' % (op, answer['error']))
        return answer['value']

    def _end_bridge(self):
        try:
            self._call('close')
        except Exception:
            pass
        try:
            self._bridge.stdin.close()
            self._bridge.wait(30)
        except subprocess.TimeoutExpired:
            self._bridge.kill()
            self._bridge.wait()
        self._log.close()

    def js(self, script, *args):
        return self._call('evaluate', body=script, args=list(args))

    def click(self, selector):
        self._call('click', selector=selector)

    def press(self, key, shift=False):
        self._call('key', key={'Space': ' '}.get(key, key), shift=shift)  # WebDriver BiDi's names

    def screenshot(self, path):
        self._call('screenshot', path=os.path.abspath(path))

    def resize(self, width, height):
        self.size = (width, height)
        self._call('viewport', width=width, height=height)

    def engine_messages(self):
        return ['%s: %s' % (m['type'], m['text']) for m in self._call('messages')
                if m['type'] in ('warn', 'warning', 'error', 'assert')]
