#!/usr/bin/env bash
# Serves the web build (dist/web, made by scripts/build-web.sh) on this machine
# only, and prints the address to open. Ctrl+C stops it.
#
#   scripts/serve-web.sh              port 8080 (or the next free one)
#   PORT=9000 scripts/serve-web.sh
#   PORT=0 scripts/serve-web.sh       any free port (the address printed says which)
#   WEB_DIST=/some/folder scripts/serve-web.sh
#
# A file with a precompressed copy beside it (intro.wasm.br, intro.wasm.gz, as
# build-web.sh writes them) goes out as that copy, with Content-Encoding br or
# gzip, to a browser that accepts it; its type stays the file's own
# (application/wasm, text/javascript, text/html). A copy older than its file is
# left unused.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${WEB_DIST:-$root/dist/web}
port=${PORT:-8080}

for file in index.html intro.js intro.wasm; do
    if [ ! -f "$dist/$file" ]; then
        echo "serve-web: $dist/$file: missing; build it with scripts/build-web.sh" >&2
        exit 1
    fi
done

# Python's own server, bound to 127.0.0.1, so nothing outside this machine reaches it.
exec python3 - "$dist" "$port" <<'PY'
import functools, http.server, os, sys
folder, port = sys.argv[1], int(sys.argv[2])

# Preferred first: brotli is the smaller.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or '').split(','):
        fields = [f.strip() for f in part.split(';')]
        name = fields[0].lower()
        refused = any(f.replace(' ', '') in ('q=0', 'q=0.0', 'q=0.00', 'q=0.000') for f in fields[1:])
        if name and not refused:
            codings.add(name)
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript',
                             '.html': 'text/html; charset=utf-8'})

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, 'index.html')
        if os.path.isfile(path):
            codings = accepted(self.headers.get('Accept-Encoding'))
            for coding, suffix in ENCODINGS:
                copy = path + suffix
                # Whole seconds: compressors that keep the file's time on the
                # copy (gzip -k, brotli) keep it only to the second or the
                # microsecond.
                if coding in codings and os.path.isfile(copy) and \
                        int(os.path.getmtime(copy)) >= int(os.path.getmtime(path)):
                    return self.send_copy(path, copy, coding)
        return super().send_head()

    def send_copy(self, path, copy, coding):
        try:
            file = open(copy, 'rb')
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', coding)
        self.send_header('Content-Length', str(os.fstat(file.fileno()).st_size))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Last-Modified', self.date_time_string(int(os.path.getmtime(copy))))
        self.end_headers()
        return file

    def end_headers(self):
        # Files that change with every build: the browser asks again each time.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


server = None
for candidate in ([0] if port == 0 else range(port, port + 20)):
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', candidate),
                                                 functools.partial(Handler, directory=folder))
        break
    except OSError:
        continue
if server is None:
    sys.exit('serve-web: no free port from %d to %d on 127.0.0.1' % (port, port + 19))
print('serve-web: the intro is at http://127.0.0.1:%d/ (Ctrl+C stops)' % server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
