#!/usr/bin/python3
"""scripts/serve-web.sh sends a file's precompressed copy to a browser that
accepts its coding, with the file's own type, and the file itself otherwise.

    serve_web_test.py SOURCE_ROOT
"""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import time

root = sys.argv[1]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


with tempfile.TemporaryDirectory(prefix='serve-web-test-') as dist:
    contents = {'index.html': b'<!doctype html><title>t</title>' * 20,
                'intro.js': b'var x = 1;\n' * 200,
                'intro.wasm': b'\x00asm\x01\x00\x00\x00' + bytes(range(256)) * 8,
                'notes.txt': b'no copies of this one\n'}
    for name, data in contents.items():
        with open(os.path.join(dist, name), 'wb') as file:
            file.write(data)
    copies = {}
    for name in ('index.html', 'intro.js', 'intro.wasm'):
        copies[name + '.gz'] = gzip.compress(contents[name])
        # Served as they are: any bytes stand for a brotli stream here.
        copies[name + '.br'] = b'brotli copy of ' + name.encode()
    for name, data in copies.items():
        with open(os.path.join(dist, name), 'wb') as file:
            file.write(data)
    # intro.js.gz predates its file (a build that left it behind): never sent.
    stale = os.path.join(dist, 'intro.js.gz')
    os.utime(stale, (time.time() - 3600, time.time() - 3600))

    server = subprocess.Popen(['bash', os.path.join(root, 'scripts', 'serve-web.sh')],
                              env=dict(os.environ, PORT='0', WEB_DIST=dist),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        line = server.stdout.readline()  # printed once the server listens
        if 'http://127.0.0.1:' not in line:
            server.wait(timeout=30)
            sys.exit('FAILED: no address printed: %r %s' % (line, server.stderr.read()))
        port = int(line.split('http://127.0.0.1:')[1].split('/')[0])

        # path, Accept-Encoding -> body, Content-Encoding, Content-Type
        cases = [
            ('/intro.wasm', 'gzip, deflate, br', copies['intro.wasm.br'], 'br', 'application/wasm'),
            ('/intro.wasm', 'gzip', copies['intro.wasm.gz'], 'gzip', 'application/wasm'),
            ('/intro.wasm', 'br;q=0, gzip', copies['intro.wasm.gz'], 'gzip', 'application/wasm'),
            ('/intro.wasm', None, contents['intro.wasm'], None, 'application/wasm'),
            ('/intro.wasm', 'identity', contents['intro.wasm'], None, 'application/wasm'),
            ('/', 'br', copies['index.html.br'], 'br', 'text/html; charset=utf-8'),
            ('/index.html?pace=timeout', 'gzip', copies['index.html.gz'], 'gzip', 'text/html; charset=utf-8'),
            ('/intro.js', 'gzip', contents['intro.js'], None, 'text/javascript'),
            ('/intro.js', 'br', copies['intro.js.br'], 'br', 'text/javascript'),
            ('/notes.txt', 'gzip, br', contents['notes.txt'], None, 'text/plain'),
        ]
        for path, accept, body, coding, kind in cases:
            what = '%s with Accept-Encoding %r' % (path, accept)
            connection = http.client.HTTPConnection('127.0.0.1', port, timeout=30)
            connection.request('GET', path, headers={'Accept-Encoding': accept} if accept else {})
            response = connection.getresponse()
            got = response.read()
            check(response.status == 200, '%s: status %d' % (what, response.status))
            check(got == body, '%s: not the expected body (%d bytes)' % (what, len(got)))
            check(response.getheader('Content-Encoding') == coding,
                  '%s: Content-Encoding %r, not %r' % (what, response.getheader('Content-Encoding'), coding))
            check(response.getheader('Content-Type') == kind,
                  '%s: Content-Type %r, not %r' % (what, response.getheader('Content-Type'), kind))
            check(response.getheader('Content-Length') == str(len(body)), '%s: wrong Content-Length' % what)
            if coding:
                check(response.getheader('Vary') == 'Accept-Encoding', '%s: no Vary header' % what)
            if coding == 'gzip' and got[:2] == b'\x1f\x8b':
                check(gzip.decompress(got) == contents[path.split('?')[0].lstrip('/') or 'index.html'],
                      '%s: the gzip copy does not decode to the file' % what)
            connection.close()
    finally:
        server.terminate()
        server.wait(timeout=30)

for failure in failures:
    print('FAILED: ' + failure)
print('passed' if not failures else '%d failures' % len(failures))
sys.exit(1 if failures else 0)
