"""Cases of a page that cannot run the intro: each says why, once and plainly,
in the line under the canvas, and starts nothing (no dialog, no canvas, no
message box coming back)."""
import os

from case_support import check, open_page, screenshot


def wasm_size(options):
    return os.path.getsize(os.path.join(options.dist, 'intro.wasm'))


# name: (the page's options, words the message must have, screenshot name or None)
FAILURES = {
    'NoWebGLSaysSo': (lambda o: {'webgl': False},
                      ['WebGL turned off or missing', 'draws with WebGL'], 'no-webgl'),
    'NoWebAssemblySaysSo': (lambda o: {'head_scripts': ['delete window.WebAssembly;']},
                            ['WebAssembly turned off or missing'], None),
    'FileUrlSaysUseServer': (lambda o: {'from_file': True},
                             ['opened from a file', 'web server', 'scripts/serve-web.sh'], 'file-url'),
    'MissingWasmSaysSo': (lambda o: {'missing': ['intro.wasm']},
                          ['intro.wasm', 'missing or damaged'], None),
    'TruncatedWasmSaysSo': (lambda o: {'truncated': {'intro.wasm': wasm_size(o) // 2}},
                            ['intro.wasm', 'missing or damaged'], None),
}


def says_why(options, name):
    make_options, words, picture = FAILURES[name]
    with open_page(options, **make_options(options)) as page:
        message = page.wait_for('window.introFailure', 60, 'the page saying why the intro cannot run')
        shown = page.js("""
            var dialog = document.getElementById('options-dialog'), box = document.getElementById('message-box');
            return [document.getElementById('status').textContent, dialog.open, box.open,
                    document.getElementById('canvas').hidden, window.introPage ? introPage.state : null];""")
        if picture:
            screenshot(page, options, picture)
    print('the page says: %s' % message)
    for word in words:
        check(word in message, 'the message does not say "%s": %s' % (word, message))
    status, dialog_open, box_open, canvas_hidden, state = shown
    check(status == message, 'the line under the canvas says "%s"' % status)
    check(not dialog_open and not box_open and canvas_hidden,
          'something started anyway: dialog %s, message box %s, canvas hidden %s' % (dialog_open, box_open,
                                                                                     canvas_hidden))
    check(state in (None, 'failed'), 'the page is in state %s' % state)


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
