"""TCP ports on this machine for a web test's servers and drivers, from the one
range the test runner gives, so that two test commands on one machine never
meet (E2E_DISPLAYS does the same for X displays, display.py):

  E2E_PORTS unset   the range DEFAULT_RANGE
  E2E_PORTS=N       exactly port N (a test that needs two ports then fails)
  E2E_PORTS=A-B     the ports A to B, tried from a point that depends on the
                    process id, so that parallel tests seldom try the same first

A port is taken only when it is free: nothing is bound to it on 127.0.0.1 or
[::1] (a bind test), and no other test holds it. A test holds its ports with a
lock (a file per port under LOCKS, locked for as long as the test holds the
port; flock, so that a test that dies lets go at once), taken before the bind
test: tests of the same run, of another run, or of another range that overlaps
never hand out the same port. The lock files stay (removing one would race with
a test that is taking it).
"""
import contextlib
import errno
import fcntl
import os
import socket

DEFAULT_RANGE = '21000-21999'  # below Linux's ephemeral ports (32768-60999)
LOCKS = '/tmp/intro-test-ports'


def candidates(wanted=None, pid=None):
    """The ports that E2E_PORTS (or `wanted`) allows, in the order to try them."""
    wanted = (os.environ.get('E2E_PORTS') or DEFAULT_RANGE) if wanted is None else wanted
    pid = os.getpid() if pid is None else pid
    first, dash, last = wanted.partition('-')
    if not first.isdigit() or (dash and not last.isdigit()):
        raise AssertionError('E2E_PORTS=%s: expected a port N or a range FIRST-LAST' % wanted)
    first, last = int(first), int(last) if dash else int(first)
    if not 1024 <= first <= last <= 65535:
        raise AssertionError('E2E_PORTS=%s: expected ports from 1024 to 65535, the first no higher than the last'
                             % wanted)
    count = last - first + 1
    start = pid % count
    return [first + (start + i) % count for i in range(count)]


def _bindable(port):
    """True when nothing is bound to `port` on 127.0.0.1 (nor on [::1] where
    this machine has IPv6). Without SO_REUSEADDR: a port that a closed
    connection still holds counts as taken, as it does for a driver that binds
    it the same way."""
    for family, address in ((socket.AF_INET, '127.0.0.1'), (socket.AF_INET6, '::1')):
        try:
            probe = socket.socket(family, socket.SOCK_STREAM)
        except OSError:
            continue  # no IPv6 here
        try:
            probe.bind((address, port))
        except OSError as error:
            if error.errno == errno.EADDRNOTAVAIL:
                continue  # no [::1] here
            return False
        finally:
            probe.close()
    return True


def _lock(port):
    """The lock of `port`, held (an open descriptor), or None when another test holds it."""
    if not os.path.isdir(LOCKS):
        os.makedirs(LOCKS, exist_ok=True)
        with contextlib.suppress(OSError):
            os.chmod(LOCKS, 0o1777)  # every user's tests share the ports
    # Read only: a lock file that another user made is locked all the same.
    fd = os.open(os.path.join(LOCKS, '%d.lock' % port), os.O_RDONLY | os.O_CREAT | os.O_CLOEXEC, 0o644)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        os.close(fd)
        return None
    return fd


@contextlib.contextmanager
def taken(count=1, use=None):
    """Yields a list of `count` free ports of the range, held until the end.

    With `use`, a function of a port that binds it itself (a server of ours),
    each port is given to it instead of the bind test, and the list holds what
    it returned; a port it fails on with EADDRINUSE counts as taken."""
    held, results = [], []
    try:
        for port in candidates():
            if len(results) == count:
                break
            lock = _lock(port)
            if lock is None:
                continue
            if use is None:
                if not _bindable(port):
                    os.close(lock)
                    continue
                result = port
            else:
                try:
                    result = use(port)
                except OSError as error:
                    os.close(lock)
                    if error.errno == errno.EADDRINUSE:
                        continue
                    raise
            held.append(lock)
            results.append(result)
        if len(results) < count:
            raise AssertionError('%d free port(s) wanted, %d found in E2E_PORTS=%s (the others are taken)' % (
                count, len(results), os.environ.get('E2E_PORTS') or DEFAULT_RANGE))
        yield results
    finally:
        for lock in held:
            os.close(lock)
