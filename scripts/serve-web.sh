#!/usr/bin/env bash
# Serves the web build (dist/web, made by scripts/build-web.sh) on this machine
# only, and prints the address to open. Ctrl+C stops it.
#
#   scripts/serve-web.sh              port 8080 (or the next free one)
#   PORT=9000 scripts/serve-web.sh
#   WEB_DIST=/some/folder scripts/serve-web.sh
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

# Python's own server, with the WebAssembly type that browsers want for streaming
# compilation; bound to 127.0.0.1, so nothing outside this machine reaches it.
exec python3 - "$dist" "$port" <<'PY'
import functools, http.server, sys
folder, port = sys.argv[1], int(sys.argv[2])
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript'})
for candidate in range(port, port + 20):
    try:
        server = http.server.ThreadingHTTPServer(('127.0.0.1', candidate),
                                                 functools.partial(Handler, directory=folder))
        break
    except OSError:
        continue
else:
    sys.exit('serve-web: no free port from %d to %d on 127.0.0.1' % (port, port + 19))
print('serve-web: the intro is at http://127.0.0.1:%d/ (Ctrl+C stops)' % server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
