#!/usr/bin/python3
"""Benchmark of the web build (not a test): frame rates in headless Chromium with
and without our GL layer's batching, and the download sizes.

    bench/web/web_bench.py DIST [RUNS]

DIST holds index.html, intro.js and intro.wasm (scripts/build-web.sh writes
dist/web). Each of RUNS page loads (default 3) per setting runs the intro
unthrottled (pace=timeout: the next frame as soon as the browser can) at
640 x 480 for a few seconds, then takes the frame rate over its latest 300
frames (their number over the time they took); the table gives the median over the runs and
the ratio of the two settings. The draw calls are those of one frame.
"""
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'platform', 'web'))
from webpage import Page  # noqa: E402


def frame_rate(dist, query):
    with Page(dist, query) as page:
        page.wait_for_dialog()
        page.click_item(0)
        page.wait_for('introPage.framesDrawn > 60', 60, 'the first frames')
        time.sleep(4.0)
        return page.js('return [introPage.frameRate(300), introPage.drawCalls[introPage.drawCalls.length - 1],'
                       ' navigator.userAgent]')


def main():
    dist = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    results = {}
    for name, query in (('batched', 'pace=timeout'), ('unbatched', 'pace=timeout&batching=0'),
                        ('batched, display-paced', '')):
        rates, calls, agent = [], None, ''
        for _ in range(runs):
            rate, calls, agent = frame_rate(dist, query)
            rates.append(rate)
        results[name] = (statistics.median(rates), min(rates), max(rates), calls)
    print('browser: %s' % agent)
    print('| setting | frames/s (median of %d) | range | draw calls a frame |' % runs)
    print('|---|---|---|---|')
    for name, (median, low, high, calls) in results.items():
        print('| %s | %.0f | %.0f-%.0f | %d |' % (name, median, low, high, calls))
    print('batched / unbatched: %.2f' % (results['batched'][0] / results['unbatched'][0]))
    print()
    print('| file | bytes | gzip -9 |')
    print('|---|---|---|')
    for file in ('intro.wasm', 'intro.js', 'index.html'):
        with open(os.path.join(dist, file), 'rb') as handle:
            data = handle.read()
        print('| %s | %d | %d |' % (file, len(data), len(gzip.compress(data, 9))))


if __name__ == '__main__':
    main()
