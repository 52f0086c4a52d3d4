"""An X server of the test's own (Xvfb on the lowest free display) for the
engines that draw WebGL only in a real window here, and a private home for the
browser, so that nothing of the user's session or of another test leaks in."""
import contextlib
import errno
import os
import select
import shutil
import subprocess
import tempfile
import time

SCREEN = '1600x1200x24'  # room for the largest window of the cases, 1280 x 1024


@contextlib.contextmanager
def own_display(timeout=20):
    """Yields the DISPLAY value (":N") of a fresh Xvfb; ends it afterwards."""
    read_end, write_end = os.pipe()
    log = tempfile.TemporaryFile()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', SCREEN,
                               '-nolisten', 'tcp', '-noreset'],
                              pass_fds=(write_end,), stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    os.close(write_end)
    try:
        number = b''
        end = time.monotonic() + timeout
        # Xvfb writes the display number once it accepts clients.
        while not number.endswith(b'\n'):
            left = end - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(0.0, left))
            if not ready:
                raise AssertionError('Xvfb did not start within %g s' % timeout)
            chunk = os.read(read_end, 16)
            if not chunk:
                log.seek(0)
                raise AssertionError('Xvfb ended: %s' % log.read().decode(errors='replace'))
            number += chunk
        yield ':' + number.decode().strip()
    finally:
        os.close(read_end)
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
        log.close()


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
