#!/usr/bin/python3
"""The web tests' lanes (ports.py, display.py), checked without a browser:

  - E2E_PORTS and E2E_DISPLAYS read as tests/e2e/lib.sh reads E2E_DISPLAYS
    (N, A-B from a point that depends on the process id, every one once; a
    malformed or empty range is an error that names the variable);
  - ports taken are distinct, in the range, and held: another process with the
    same range never gets one of them while they are held, and they are free
    again once let go; a port that something listens on counts as taken.
"""
import os
import socket
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import display  # noqa: E402
import ports  # noqa: E402

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def refused(function, *args):
    try:
        function(*args)
    except AssertionError as error:
        return str(error)
    return None


# N, A-B, and what is refused: the same rules for both variables.
for read, name in ((ports.candidates, 'E2E_PORTS'), (display.display_candidates, 'E2E_DISPLAYS')):
    check(read('4100', 7) == [4100], '%s=4100: %s' % (name, read('4100', 7)))
    order = read('4100-4104', 7)
    check(order == [4102, 4103, 4104, 4100, 4101], '%s=4100-4104 for process 7: %s' % (name, order))
    check(sorted(read('4100-4199', 12345)) == list(range(4100, 4200)), '%s=4100-4199 misses ports' % name)
    for wrong in ('41x', '4100-', '-4100', '4105-4100', '4100:4104'):
        message = refused(read, wrong, 7)
        check(message and name in message, '%s=%s is not refused with a message naming it: %s' % (name, wrong, message))
check(display.display_candidates('', 7) == [None], 'no E2E_DISPLAYS: Xvfb picks')
check(refused(ports.candidates, '80-90', 7), 'E2E_PORTS below 1024 is not refused')

# Held ports, against another process of the same range.
CHILD = r'''
import sys
sys.path.insert(0, %r)
import ports
try:
    with ports.taken(1) as [port]:
        print(port)
except AssertionError as error:
    print('refused: %%s' %% error)
''' % os.path.dirname(os.path.abspath(__file__))


def child_takes():
    return subprocess.run([sys.executable, '-c', CHILD], capture_output=True, text=True, timeout=60).stdout.strip()


with ports.taken(4) as held:
    wanted = os.environ.get('E2E_PORTS') or ports.DEFAULT_RANGE
    allowed = ports.candidates()
    check(len(set(held)) == 4 and all(port in allowed for port in held), 'taken: %s in %s' % (held, wanted))
    other = child_takes()
    check(other.isdigit() and int(other) not in held and int(other) in allowed,
          'another process took %s while %s were held' % (other, held))
    saved = os.environ.get('E2E_PORTS')
    os.environ['E2E_PORTS'] = str(held[0])
    check(child_takes().startswith('refused'), 'another process took the held port %d' % held[0])
    # Something listens on a port: the bind test says taken.
    listener = socket.socket()
    listener.bind(('127.0.0.1', held[1]))
    listener.listen()
    check(not ports._bindable(held[1]), 'a port something listens on counts as free')
    listener.close()
# Let go: its lock can be had again at once (here, so that no other test's
# taking it meanwhile could make this check fail).
relock = ports._lock(held[0])
check(relock is not None, 'the port let go, %d, is still held' % held[0])
if relock is not None:
    os.close(relock)
if saved is None:
    del os.environ['E2E_PORTS']
else:
    os.environ['E2E_PORTS'] = saved

for failure in failures:
    print('FAILED: %s' % failure)
print('passed' if not failures else '%d failed' % len(failures))
sys.exit(1 if failures else 0)
