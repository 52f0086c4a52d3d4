"""An X server of the test's own (Xvfb) for the engines that draw WebGL only in a
real window here, and a private home for the browser, so that nothing of the
user's session or of another test leaks in.

Which displays a test may take, as for the shell end-to-end tests
(tests/e2e/lib.sh):
  E2E_DISPLAYS unset   the lowest free one (Xvfb -displayfd)
  E2E_DISPLAYS=N       exactly :N; the test fails when :N is taken
  E2E_DISPLAYS=A-B     the first free one of :A to :B, tried from a point that
                       depends on the process id, so that parallel tests seldom
                       try the same one first
"""
import contextlib
import errno
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

SCREEN = '1600x1200x24'  # room for the largest window of the cases, 1280 x 1024


def display_candidates(wanted=None, pid=None):
    """The display numbers E2E_DISPLAYS (or `wanted`) allows, in the order to try
    them; [None] when it is unset (Xvfb then picks the lowest free one)."""
    wanted = os.environ.get('E2E_DISPLAYS', '') if wanted is None else wanted
    pid = os.getpid() if pid is None else pid
    if not wanted:
        return [None]
    first, dash, last = wanted.partition('-')
    if not first.isdigit() or (dash and not last.isdigit()):
        raise AssertionError('E2E_DISPLAYS=%s: expected a display number N or a range FIRST-LAST' % wanted)
    if not dash:
        return [int(first)]
    first, last = int(first), int(last)
    if first > last:
        raise AssertionError('E2E_DISPLAYS=%s: the range is empty' % wanted)
    count = last - first + 1
    start = pid % count
    return [first + (start + i) % count for i in range(count)]


def _start_xvfb(number, timeout, screen):
    """(server, ":N") once an Xvfb of `screen` (WxHxD) on :number (None: the lowest free display)
    accepts clients; (None, log text) when it ended instead (the display is taken)."""
    read_end, write_end = os.pipe()
    log = tempfile.TemporaryFile()
    where = [':%d' % number] if number is not None else []
    server = subprocess.Popen(['Xvfb'] + where + ['-displayfd', str(write_end), '-screen', '0', screen,
                                                  '-nolisten', 'tcp', '-noreset'],
                              pass_fds=(write_end,), stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    os.close(write_end)
    try:
        answer = b''
        end = time.monotonic() + timeout
        # Xvfb writes the display number once it accepts clients.
        while not answer.endswith(b'\n'):
            left = end - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(0.0, left))
            if not ready:
                _stop(server)
                raise AssertionError('Xvfb did not start within %g s' % timeout)
            chunk = os.read(read_end, 16)
            if not chunk:
                server.wait()
                log.seek(0)
                return None, log.read().decode(errors='replace')
            answer += chunk
        return server, ':' + answer.decode().strip()
    finally:
        os.close(read_end)
        log.close()


def _stop(server):
    server.terminate()
    try:
        server.wait(10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


@contextlib.contextmanager
def _window_manager(display, timeout):
    """openbox on `display`, in a home of its own, until it manages the screen
    (it answers the EWMH query for desktops); ended afterwards."""
    with tempfile.TemporaryDirectory(prefix='intro-web-wm-') as home:
        env = private_environment(home, display)
        log = tempfile.TemporaryFile()
        manager = subprocess.Popen(['openbox', '--sm-disable'], env=env, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=log)
        try:
            end = time.monotonic() + timeout
            while subprocess.run(['xdotool', 'get_num_desktops'], env=env, capture_output=True,
                                 timeout=timeout).returncode != 0:
                if manager.poll() is not None or time.monotonic() > end:
                    log.seek(0)
                    raise AssertionError('openbox does not manage %s: %s' % (
                        display, log.read().decode(errors='replace')[-500:]))
                time.sleep(0.05)
            yield
        finally:
            _stop(manager)
            log.close()


@contextlib.contextmanager
def own_display(timeout=20, screen=None, window_manager=False):
    """Yields the DISPLAY value (":N") of a fresh Xvfb on a display that
    E2E_DISPLAYS allows, its screen `screen` ((width, height); default SCREEN),
    with openbox managing it when `window_manager`; ends them afterwards."""
    screen = '%dx%dx24' % tuple(screen) if screen else SCREEN
    server, said = None, ''
    for number in display_candidates():
        server, said = _start_xvfb(number, timeout, screen)
        if server:
            break
    if not server:
        wanted = os.environ.get('E2E_DISPLAYS', '')
        raise AssertionError('Xvfb did not start%s: %s' % (
            ': no free display in E2E_DISPLAYS=%s' % wanted if wanted else '', said.strip()[-500:]))
    print('Xvfb on %s' % said, file=sys.stderr)
    try:
        if window_manager:
            with _window_manager(said, timeout):
                yield said
        else:
            yield said
    finally:
        _stop(server)


@contextlib.contextmanager
def private_home(prefix, timeout=20):
    """A fresh folder for a browser's profile and home, removed afterwards. A
    browser's helper processes may still be writing into it for a moment after
    the browser has quit: the removal is tried again until they are gone."""
    home = tempfile.mkdtemp(prefix=prefix)
    try:
        yield home
    finally:
        end = time.monotonic() + timeout
        while True:
            try:
                shutil.rmtree(home)
                break
            except OSError as error:
                if error.errno not in (errno.ENOTEMPTY, errno.EBUSY) or time.monotonic() > end:
                    raise
                time.sleep(0.1)


def private_environment(home, display=None):
    """The environment for a browser whose home, caches and settings are under `home`."""
    env = dict(os.environ)
    for name in ('WAYLAND_DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XDG_SESSION_TYPE'):
        env.pop(name, None)
    folders = {'HOME': 'home', 'XDG_CONFIG_HOME': 'config', 'XDG_CACHE_HOME': 'cache',
               'XDG_DATA_HOME': 'data', 'XDG_RUNTIME_DIR': 'runtime', 'TMPDIR': 'tmp'}
    for name, sub in folders.items():
        path = os.path.join(home, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    env['NO_AT_BRIDGE'] = '1'  # GTK: no accessibility bus to wait for
    env['MESA_SHADER_CACHE_DISABLE'] = 'true'  # nothing written behind the browser's back
    if display:
        env['DISPLAY'] = display
    else:
        env.pop('DISPLAY', None)
    return env
