#!/usr/bin/env python3
"""Runs a command and prints the peak resident memory of its whole process tree.

    tree_peak.py COMMAND [ARG ...]

Every 20 ms it walks the tree from the command down (/proc/PID/task/*/children)
and sums the resident memory (VmRSS) of the processes alive then; the largest
sum is the tree's measured peak. It also keeps each process's own high-water
mark (VmHWM, the last seen before it ended) and prints their sum: an upper
bound on the peak, met when every process peaks at the same moment. Sampling
can miss a peak shorter than 20 ms; the sum of high-water marks cannot.
"""
import os
import subprocess
import sys
import time


def children(pid):
    found = []
    try:
        for task in os.listdir('/proc/%d/task' % pid):
            with open('/proc/%d/task/%s/children' % (pid, task)) as listing:
                found += [int(word) for word in listing.read().split()]
    except OSError:
        pass
    return found


def status(pid):
    figures = {}
    try:
        with open('/proc/%d/status' % pid) as lines:
            for line in lines:
                name, _, value = line.partition(':')
                if name in ('VmRSS', 'VmHWM'):
                    figures[name] = int(value.split()[0]) * 1024
    except OSError:
        pass
    return figures


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    process = subprocess.Popen(sys.argv[1:])
    peak_sum = 0
    marks = {}
    started = time.monotonic()
    while process.poll() is None:
        pending, now = [process.pid], 0
        while pending:
            pid = pending.pop()
            figures = status(pid)
            now += figures.get('VmRSS', 0)
            if 'VmHWM' in figures:
                marks[pid] = max(marks.get(pid, 0), figures['VmHWM'])
            pending += children(pid)
        peak_sum = max(peak_sum, now)
        time.sleep(0.02)
    print('tree_peak: exit %d, %.1f s, %d processes; peak of the summed RSS %.0f MB; '
          'sum of the high-water marks %.0f MB' % (process.returncode, time.monotonic() - started, len(marks),
                                                   peak_sum / 1e6, sum(marks.values()) / 1e6), file=sys.stderr)
    sys.exit(process.returncode)


if __name__ == '__main__':
    main()
