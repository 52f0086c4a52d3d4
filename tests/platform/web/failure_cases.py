"""Cases of a page that cannot run the intro: each says why, once and plainly,
in the line under the canvas, and starts nothing (no dialog, no canvas, no
message box coming back)."""
import os

from case_support import check, open_page, screenshot


def wasm_size(options):
    return os.path.getsize(os.path.join(options.dist, 'intro.wasm'))


# name: (the page's options, words the message must have, screenshot name or
# None, whether the console must stay quiet but for the missing file's request)
FAILURES = {
    'NoWebGLSaysSo': (lambda o: {'webgl': False},
                      ['WebGL turned off or missing', 'draws with WebGL'], 'no-webgl', False),
    'NoWebAssemblySaysSo': (lambda o: {'head_scripts': ['delete window.WebAssembly;']},
                            ['WebAssembly turned off or missing'], None, False),
    # A viewer who holds only the built folder has Python, not the project's scripts.
    'FileUrlSaysUseServer': (lambda o: {'from_file': True},
                             ['opened from a file', 'web server', 'in the folder that holds this page',
                              'python3 -m http.server', 'scripts/serve-web.sh'], 'file-url', True),
    'MissingWasmSaysSo': (lambda o: {'missing': ['intro.wasm']},
                          ['its program file, intro.wasm,', 'is missing on this server', '404',
                           'beside this page'], 'missing-wasm', True),
    'TruncatedWasmSaysSo': (lambda o: {'truncated': {'intro.wasm': wasm_size(o) // 2}},
                            ['its program file, intro.wasm,', 'is damaged on this server',
                             'Copy intro.wasm from the build again'], None, True),
}

# The runtime's own words, which the page must never pass on to a visitor.
RUNTIME_WORDS = ('both async and sync fetching', 'ASSERTIONS', 'Aborted(', 'RuntimeError', 'failed to asynchronously')


def expected_request_failure(problem):
    # The missing file's own request: the server's 404 and the engine's note of it.
    return 'intro.wasm' in problem and ('the server answered 404' in problem or 'Failed to load resource' in problem)


def says_why(options, name):
    make_options, words, picture, quiet = FAILURES[name]
    with open_page(options, **make_options(options)) as page:
        message = page.wait_for('window.introFailure', 60, 'the page saying why the intro cannot run')
        shown = page.js("""
            var dialog = document.getElementById('options-dialog'), box = document.getElementById('message-box');
            return [document.getElementById('status').textContent, dialog.open, box.open,
                    document.getElementById('canvas').hidden, window.introPage ? introPage.state : null];""")
        if picture:
            screenshot(page, options, picture)
        # The runtime's abort threw in the same turn as it reported the failure.
        problems = page.problems()
    print('the page says: %s' % message)
    for word in words:
        check(word in message, 'the message does not say "%s": %s' % (word, message))
    for word in RUNTIME_WORDS:
        check(word not in message, 'the message passes on the runtime\'s "%s": %s' % (word, message))
    status, dialog_open, box_open, canvas_hidden, state = shown
    check(status == message, 'the line under the canvas says "%s"' % status)
    check(not dialog_open and not box_open and canvas_hidden,
          'something started anyway: dialog %s, message box %s, canvas hidden %s' % (dialog_open, box_open,
                                                                                     canvas_hidden))
    check(state in (None, 'failed'), 'the page is in state %s' % state)
    if quiet:
        unexpected = [problem for problem in problems if not expected_request_failure(problem)]
        for problem in unexpected:
            print('  %s' % problem)
        check(not unexpected, '%d console warnings, errors or uncaught errors (above)' % len(unexpected))


def context_failure_warns(options):
    # WebGL is there, but the intro's context fails (for another reason): the
    # intro's own warning, then its dialog again, as on the desktop; Cancel ends.
    refuse = """
      (function () {
        var original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind) {
          if (this.id === 'canvas' && /webgl/.test(kind)) return null;
          return original.apply(this, arguments);
        };
      })();"""
    with open_page(options, head_scripts=[refuse]) as page:
        page.wait_for_dialog()
        page.click_item(0)
        page.wait_for("document.getElementById('message-box').open", 30, 'the warning')
        text = page.js("return document.querySelector('#message-box .text').textContent")
        check(text == "Can't create wgl DeviceContext", 'the warning says "%s"' % text)
        page.click('#message-box button')
        page.wait_for_dialog()
        page.click_item(19)
        page.wait_for("introPage.state === 'ended'", 20, 'the end after Cancel')
        check(page.js('return introPage.exitCode') == 1, 'Cancel after the warning ends with exit code 1')


CASES = {name: (lambda options, name=name: says_why(options, name)) for name in FAILURES}
CASES['ContextFailureWarnsThenDialog'] = context_failure_warns
