#!/usr/bin/python3
"""Judges a GoogleTest XML report (--gtest_output=xml:FILE) against the tests a
run was to run, for wine_run.sh:

    gtest_report_check.py REPORT.xml [--disabled-run] --names NAME...
    gtest_report_check.py REPORT.xml [--disabled-run] --listing LISTING.xml

The expected tests are NAME... (Suite.Test, as --gtest_filter names them), or
those of LISTING.xml (the program's own --gtest_list_tests for the same filter,
written as XML). The report passes when it is whole (it parses), lists exactly
the expected tests, each of them run (completed or skipped: GTEST_SKIP is the
test's own word) with no failure, and counts no failure or error anywhere. A
disabled test that was not run counts as not run unless --disabled-run (the run
had --gtest_also_run_disabled_tests): then it fails too.

Exit status 0 when it passes; 1 with one line per reason on standard output.
"""
import argparse
import sys
import xml.etree.ElementTree as ElementTree


def test_cases(root):
    """(Suite.Test, element) for each test of a report or a listing (a listing's
    tests carry no classname: the suite is their parent's name)."""
    for suite in root.findall('testsuite'):
        for case in suite.findall('testcase'):
            yield '%s.%s' % (suite.get('name', ''), case.get('name', '')), case


def disabled(name):
    suite, _, test = name.partition('.')
    return suite.split('/')[-1].startswith('DISABLED_') or test.startswith('DISABLED_')


def read(path, what):
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print('%s: no whole XML file (%s)' % (what, error))
        sys.exit(1)
    if root.tag != 'testsuites':
        print('%s: not a GoogleTest report (its root is <%s>)' % (what, root.tag))
        sys.exit(1)
    return root


def problems(report, expected, disabled_run):
    found = []
    cases = {}
    for name, case in test_cases(report):
        if name in cases:
            found.append('%s is reported twice' % name)
        cases[name] = case
    missing = [name for name in expected if name not in cases]
    extra = [name for name in cases if name not in expected]
    if missing:
        found.append('not in the report: %s' % ' '.join(missing))
    if extra:
        found.append('in the report but not expected: %s' % ' '.join(extra))
    for name in expected:
        case = cases.get(name)
        if case is None:
            continue
        status, result = case.get('status'), case.get('result', 'completed')
        if status != 'run':
            if not (disabled(name) and not disabled_run):
                found.append('%s was not run (status %s)' % (name, status))
            continue
        if result not in ('completed', 'skipped'):
            found.append('%s: result %s' % (name, result))
        failures = case.findall('failure') + case.findall('error')
        if failures:
            found.append('%s failed: %s' % (name, failures[0].get('message', '').splitlines()[0:1]))
    for element in [report] + report.findall('testsuite'):
        for count in ('failures', 'errors'):
            if element.get(count, '0') != '0':
                found.append('%s %s counts %s %s' % (element.tag, element.get('name', ''), element.get(count), count))
    if len(cases) != len(expected) or report.get('tests') != str(len(expected)):
        found.append('the report counts %s tests, %d expected' % (report.get('tests'), len(expected)))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('report')
    parser.add_argument('--disabled-run', action='store_true')
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument('--names', nargs='+')
    group.add_argument('--listing')
    options = parser.parse_args()
    if options.listing:
        expected = [name for name, _ in test_cases(read(options.listing, 'the test list'))]
    else:
        expected = options.names
    if not expected:
        print('no test was to run: the filter picks none')
        return 1
    found = problems(read(options.report, 'the report'), expected, options.disabled_run)
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
