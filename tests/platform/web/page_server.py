"""The web build's folder served on 127.0.0.1 (a free port of E2E_PORTS, ports.py)
for one browser test.

Every request is recorded with its answer, so that a test sees what the page
asked for and what it got (a 404 for a file the page links is a fault). A test
can change what is served without touching the folder:
  - `head_scripts`: scripts put first into index.html's <head>, before anything of
    the page runs (the same in every engine: no engine's own injection API);
  - `missing`: names answered with 404;
  - `truncated`: name -> number of bytes, sent instead of the whole file.
"""
import contextlib
import functools
import http.server
import os
import threading

import ports

# Put first into every page: console warnings and errors, uncaught errors and
# failed loads of the page's own elements, kept in window.__pageProblems, so
# that every engine (including those whose driver hands out no browser log)
# reports them the same way.
PROBLEM_RECORDER = r"""
(function () {
  var problems = window.__pageProblems = [];
  ['warn', 'error'].forEach(function (kind) {
    var original = console[kind];
    console[kind] = function () {
      problems.push(kind + ': ' + Array.prototype.map.call(arguments, String).join(' '));
      return original.apply(console, arguments);
    };
  });
  window.addEventListener('error', function (event) {
    var target = event.target;
    if (target && target !== window && (target.src || target.href)) {
      problems.push('failed to load ' + (target.src || target.href));
    } else {
      problems.push('uncaught: ' + event.message);
    }
  }, true);
  window.addEventListener('unhandledrejection', function (event) {
    problems.push('unhandled rejection: ' + event.reason);
  });
})();
"""

TYPES = {'.wasm': 'application/wasm', '.js': 'text/javascript', '.html': 'text/html; charset=utf-8',
         '.png': 'image/png', '.ico': 'image/x-icon', '.css': 'text/css'}


class Served:
    def __init__(self, folder, head_scripts=(), missing=(), truncated=None):
        self.folder = folder
        self.head_scripts = [PROBLEM_RECORDER] + list(head_scripts)
        self.missing = set(missing)
        self.truncated = dict(truncated or {})
        self.requests = []  # (path, status), in the order answered
        self._lock = threading.Lock()

    def record(self, path, status):
        with self._lock:
            self.requests.append((path, status))

    def failed_requests(self):
        with self._lock:
            return [(path, status) for path, status in self.requests if status >= 400]

    def body(self, name):
        """(status, bytes) for a file of the folder, as this test serves it."""
        if name in self.missing:
            return 404, b'not found\n'
        path = os.path.join(self.folder, name)
        if '/' in name or name.startswith('.') or not os.path.isfile(path):
            return 404, b'not found\n'
        with open(path, 'rb') as file:
            data = file.read()
        if name in self.truncated:
            data = data[:self.truncated[name]]
        if name == 'index.html':
            scripts = ''.join('<script>%s</script>\n' % s for s in self.head_scripts)
            data = data.replace(b'<head>', b'<head>\n' + scripts.encode(), 1)
        return 200, data


class _Handler(http.server.BaseHTTPRequestHandler):
    def __init__(self, served, *args, **kwargs):
        self.served = served
        super().__init__(*args, **kwargs)

    def do_GET(self):
        name = self.path.split('?', 1)[0].lstrip('/') or 'index.html'
        status, data = self.served.body(name)
        self.served.record('/' + name, status)
        self.send_response(status)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(name)[1], 'application/octet-stream')
                         if status == 200 else 'text/plain')
        self.send_header('Content-Length', str(len(data)))
        self.send_header('Cache-Control', 'no-store')
        self.end_headers()
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser went away

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serving(served):
    """Yields the base address, http://127.0.0.1:PORT/, while `served` is served."""
    handler = functools.partial(_Handler, served)
    with ports.taken(1, use=lambda port: http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)) as [server]:
        server.daemon_threads = True
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            yield 'http://127.0.0.1:%d/' % server.server_address[1]
        finally:
            server.shutdown()
            server.server_close()
