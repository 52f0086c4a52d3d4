#!/usr/bin/python3
"""The retry on an engine's crash, checked (web_intro_test.py's main): WebKit's
page process is killed on purpose under a case (INTRO_WEB_CRASH_ENGINE), so
that MiniBrowser writes its own "WebProcess CRASHED".

    engine_crash_test.py WEB_INTRO_TEST_ARGUMENTS...

  - killed in the first browser only: the case runs once more in a fresh
    browser and passes, and the retries file holds one line, the case's name
    and the engine's crash line;
  - killed in every browser: the case fails ("crashed again") after that one
    retry, never a third run.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = 'Web.WebKit.EngineCrashIsRunOnceMoreAndCounted'


def run(arguments, crash, retries):
    env = dict(os.environ, INTRO_WEB_CRASH_ENGINE=crash, INTRO_TEST_RETRIES=retries, INTRO_TEST_NAME=NAME)
    result = subprocess.run(['/usr/bin/python3', os.path.join(HERE, 'web_intro_test.py')] + arguments,
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    said = [line for line in result.stdout.splitlines()
            if line.startswith(('retry:', 'FAILED:', 'passed', 'webkit: killed'))]
    print('with the engine killed in %s browser: status %d\n%s' % (
        'the first' if crash == 'first' else 'every', result.returncode, '\n'.join('    ' + l for l in said)))
    with open(retries) as file:
        lines = file.read().splitlines()
    return result.returncode, result.stdout, lines


def main():
    arguments = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory(prefix='intro-engine-crash-') as folder:
        once = os.path.join(folder, 'retries-once')
        open(once, 'w').close()
        status, output, lines = run(arguments, 'first', once)
        if status != 0:
            failures.append('one crash: the case did not pass on its second run (status %d)' % status)
        if len(lines) != 1 or not lines[0].startswith(NAME + '\t') or 'WebProcess CRASHED' not in lines[0]:
            failures.append('one crash: the retries file holds %r, not one line with the case and the crash' % lines)
        every = os.path.join(folder, 'retries-every')
        open(every, 'w').close()
        status, output, lines = run(arguments, 'every', every)
        if status != 1 or 'crashed again' not in output:
            failures.append('a crash on every run: status %d, not a failure for a second crash' % status)
        if len(lines) != 1:
            failures.append('a crash on every run: %d retries recorded, not exactly 1' % len(lines))
        if output.count('killed the page process') != 2:
            failures.append('a crash on every run: the case ran %d times, not twice'
                            % output.count('killed the page process'))
    for failure in failures:
        print('FAILED: %s' % failure)
    if not failures:
        print('passed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
