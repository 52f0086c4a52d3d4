// Drives one Firefox for tests/platform/web (webpage.py's FirefoxPage) through npm's
// puppeteer-core over WebDriver BiDi: no geckodriver. Reads one JSON command a
// line on standard input and answers each with one JSON line on standard output:
//   {"op": "launch", "executable", "profile", "url", "port", "width", "height", "prefs"}
//                                        (port: Firefox's WebDriver BiDi listens there)
//   {"op": "evaluate", "body", "args"}   runs `body` as a function body in the page
//   {"op": "click", "selector"}          a real mouse click at the element's centre
//   {"op": "key", "key", "shift"}        a key press (puppeteer's key names)
//   {"op": "viewport", "width", "height"} the page's viewport in CSS pixels
//   {"op": "screenshot", "path"}         the viewport as PNG
//   {"op": "messages"}                   console messages and page errors so far
//   {"op": "close"}
// Answers: {"ok": true, "value": ...} or {"ok": false, "error": "..."}. The browser
// runs on the DISPLAY it was given (an Xvfb of the test's own).
'use strict';
const readline = require('readline');
const puppeteer = require('puppeteer-core');

let browser = null;
let page = null;
const messages = [];

function watch(target) {
  target.on('console', (message) => messages.push({type: message.type(), text: message.text()}));
  target.on('pageerror', (error) => messages.push({type: 'error', text: 'page error: ' + error.message}));
  target.on('requestfailed', (request) => {
    // The favicon probe of a page without an icon counts too: it is a request that fails.
    messages.push({type: 'error', text: 'request failed: ' + request.url()});
  });
}

const commands = {
  async launch(command) {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: command.executable,
      headless: false,
      userDataDir: command.profile,
      debuggingPort: command.port,
      extraPrefsFirefox: command.prefs || {},
      defaultViewport: {width: command.width, height: command.height},
      args: ['--no-remote'],
      protocolTimeout: 120000,
    });
    const pages = await browser.pages();
    page = pages.length ? pages[0] : await browser.newPage();
    watch(page);
    await page.setViewport({width: command.width, height: command.height});
    await page.goto(command.url, {waitUntil: 'load', timeout: 60000});
    return null;
  },
  async evaluate(command) {
    return page.evaluate((body, args) => (new Function(body)).apply(null, args), command.body, command.args || []);
  },
  async click(command) {
    await page.click(command.selector);
    return null;
  },
  async key(command) {
    if (command.shift) await page.keyboard.down('Shift');
    await page.keyboard.press(command.key);
    if (command.shift) await page.keyboard.up('Shift');
    return null;
  },
  async viewport(command) {
    await page.setViewport({width: command.width, height: command.height});
    return null;
  },
  async screenshot(command) {
    await page.screenshot({path: command.path});
    return null;
  },
  async messages() {
    return messages.slice();
  },
  async close() {
    if (browser) await browser.close();
    browser = null;
    return null;
  },
};

const lines = readline.createInterface({input: process.stdin});
let queue = Promise.resolve();
lines.on('line', (line) => {
  queue = queue.then(async () => {
    let answer;
    try {
      const command = JSON.parse(line);
      const run = commands[command.op];
      if (!run) throw new Error('unknown command ' + command.op);
      const value = await run(command);
      answer = {ok: true, value: value === undefined ? null : value};
    } catch (error) {
      answer = {ok: false, error: String(error && error.stack || error)};
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
  });
});
lines.on('close', () => {
  queue.then(async () => {
    if (browser) await browser.close().catch(() => {});
    process.exit(0);
  });
});
