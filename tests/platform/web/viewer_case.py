#!/usr/bin/python3
"""A viewer case of tests/viewer/cases.toml in one browser engine:

    viewer_case.py --engine ENGINE --case CASE --program DIST

plays the case through tests/viewer/run_case.py on the web driver
(tests/viewer/drivers/browser.py) with the page of DIST in ENGINE (CTest runs
each as Viewer.<Engine>.<Case>). Exit status as run_case.py's: 0 passed, 1
failed, 77 skipped (the table's reason, or the engine's).

As the web's own cases do (web_intro_test.py), a case runs a second time only
when the engine's own log says that the engine crashed under it
(webpage.ENGINE_CRASHES): that retry is said and recorded in INTRO_TEST_RETRIES;
a crash on the second run fails the case.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', '..', 'viewer'))
import run_case  # noqa: E402
import webpage  # noqa: E402
from case_support import record_retry  # noqa: E402


def main():
    if '--engine' not in sys.argv[1:-1]:
        print('viewer_case.py: --engine ENGINE is needed (%s)' % ', '.join(webpage.ENGINES), file=sys.stderr)
        return 2
    at = sys.argv.index('--engine')
    engine = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    os.environ['INTRO_WEB_ENGINE'] = engine
    sys.argv[1:1] = ['--platform', 'web']
    name = os.environ.get('INTRO_TEST_NAME') or 'Viewer.%s' % engine
    seen = len(webpage.ENGINE_CRASHES)
    status = run_case.main()
    crashes = webpage.ENGINE_CRASHES[seen:]
    if status == 1 and crashes:
        # The engine's own crash (its log says so), not the page's: once more in
        # a fresh browser, counted; a second crash fails the case.
        record_retry(name, crashes[0])
        seen = len(webpage.ENGINE_CRASHES)
        status = run_case.main()
        if webpage.ENGINE_CRASHES[seen:]:
            print('FAILED: the engine crashed again on the case\'s second run (%s)' % webpage.ENGINE_CRASHES[seen],
                  file=sys.stderr)
            return 1
    elif crashes:
        print('note: the engine crashed, after the case had what it checks (%s)' % crashes[0], file=sys.stderr)
    return status


if __name__ == '__main__':
    sys.exit(main())
