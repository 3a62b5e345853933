// The playground in headless chromium, against the native programs of the
// same build: one browser, one served site and one profile for the whole
// run, so that the compiler is fetched once and kept from case to case.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before, test } from 'node:test';
import { browser, open, serve } from './harness.mjs';

const env = process.env;
const source = env.TRUNDLET_SOURCE;
const work = mkdtempSync(path.join(os.tmpdir(), 'trundlet-playground-test-'));
const example = (name) => readFileSync(path.join(source, 'examples', `${name}.trd`), 'utf8');

let server;
let chromium;
const pages = [];

before(async () => {
  server = await serve(env.PLAYGROUND_SITE);
  chromium = await browser(env.PLAYGROUND_NODE_MODULES);
});

// Each case's pages go with it: each holds a compiler of its own.
afterEach(async () => {
  for (const { page: opened } of pages) if (!opened.isClosed()) await opened.close();
});

after(async () => {
  await chromium?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

async function page(suffix = '') {
  const opened = await open(chromium.context, server.url + suffix);
  pages.push(opened);
  return opened.page;
}

// ---- Native programs ---------------------------------------------------

function scriptFile(name, text) {
  const file = path.join(work, name);
  writeFileSync(file, text);
  return file;
}

// The native translation of `text`: the generated file's bytes, and the
// reports of --quiet as [{line, column}].
function nativeTranslation(text) {
  const script = scriptFile('native.trd', text);
  const output = path.join(work, 'native.cpp');
  execFileSync(env.TRUNDLET, [script, output], { stdio: 'ignore' });
  const quiet = spawnSync(env.TRUNDLET, ['--quiet', script, path.join(work, 'quiet.cpp')], { encoding: 'utf8' });
  const reports = quiet.stderr.split('\n').filter(Boolean).map((line) => {
    const [, number, column] = /^[^:]*:(\d+):(?:(\d+):)? warning: /.exec(line);
    return { line: Number(number), column: Number(column ?? 0) };
  });
  return { cpp: readFileSync(output), reports };
}

// What the native runner's program writes on standard output for `input`.
function nativeRun(text, input) {
  const run = spawnSync(env.TRUNDLET_RUN, [scriptFile('run.trd', text)], {
    input, encoding: 'utf8', env: { ...env, XDG_CACHE_HOME: path.join(work, 'cache') },
  });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

// ---- The page ------------------------------------------------------------

const status = (p) => p.textContent('[data-testid=status]');
// The program's output, without the lines typed, which the page echoes.
const programOutput = (p) => p.$$eval('[data-testid=output] span:not(.typed)', (spans) =>
  spans.map((span) => span.textContent).join(''));

// The statuses a run ends with.
const ended = /^(exit status \d+|did not compile|stopped.*|the program crashed.*)$/;

async function waitForStatus(p, pattern, timeout = 180000) {
  try {
    await p.waitForFunction((source) => new RegExp(source).test(
      document.querySelector('[data-testid=status]').textContent), pattern.source, { timeout });
  } catch (error) {
    throw new Error(`no status ${pattern} but "${await status(p)}", output ${JSON.stringify(await programOutput(p))}`,
                    { cause: error });
  }
  return status(p);
}

// Types `line` into standard input and waits until the program has
// answered it: its output has grown and it waits again, or it has ended.
async function type(p, line) {
  const before = await programOutput(p);
  await p.fill('[data-testid=stdin]', line);
  await p.press('[data-testid=stdin]', 'Enter');
  await p.waitForFunction((seen) => {
    const shown = [...document.querySelectorAll('[data-testid=output] span:not(.typed)')]
      .map((span) => span.textContent).join('');
    const now = document.querySelector('[data-testid=status]').textContent;
    return shown !== seen && (now === 'waiting for input' || /^(exit status|stopped|the program crashed)/.test(now));
  }, before, { timeout: 60000 });
}

async function runScript(p, text) {
  await p.evaluate((script) => window.trundletPlayground.setScript(script), text);
  await p.click('[data-testid=run]');
}

// Every line kind, each escape, tabs, a carriage return, a missing final
// line feed, letters beyond ASCII and a long line: the golden fixtures,
// the examples, the grammar's samples and the fuzzer's seeds hold them.
function translationTable() {
  const table = [];
  const add = (folder, suffix) => {
    for (const name of readdirSync(path.join(source, folder)).filter((file) => file.endsWith(suffix))) {
      table.push([`${folder}/${name}`, readFileSync(path.join(source, folder, name), 'utf8')]);
    }
  };
  add('tests/translator/fixtures', '.script');
  add('examples', '.trd');
  add('tests/editors/grammar', '.trd');
  add('fuzz/corpus', '.trd');
  table.push(['letters beyond ASCII', 'ENTRY\n[string]"Grüße@_café" -> s\nF_PRINT s @é\n']);
  table.push(['a long line', `ENTRY\n[string]"${'ab@_'.repeat(20000)}" -> s\n`]);
  return table;
}

test('the translation in the page is the native translator\'s, byte for byte, reports included', async () => {
  const p = await page();
  for (const [name, text] of translationTable()) {
    const native = nativeTranslation(text);
    const inPage = await p.evaluate(async (script) => {
      const { cpp, bytes, reports } = await window.trundletPlayground.translate(script);
      return { cpp, bytes: Array.from(bytes), reports };
    }, text);
    assert.ok(Buffer.from(inPage.bytes).equals(native.cpp), `${name}: the C++ differs`);
    assert.equal(inPage.cpp, native.cpp.toString('utf8'), `${name}: the C++ as text differs`);
    assert.deepEqual(inPage.reports.map(({ line, column }) => ({ line, column })), native.reports,
                     `${name}: the reports differ`);
  }
});

test('typing in the editor updates the C++ and links the lines of both', async () => {
  const p = await page();
  await p.evaluate(() => window.trundletPlayground.setScript('ENTRY\n[int]1 -> n\n'));
  await p.click('[data-testid=script] .cm-content');
  await p.keyboard.press('Control+End');
  await p.keyboard.type('n+41 -> total');
  await p.waitForFunction(() => window.trundletPlayground.getCpp().includes('total=n+41;'));
  assert.equal(await p.evaluate(() => window.trundletPlayground.getScript()), 'ENTRY\n[int]1 -> n\nn+41 -> total');
  // The cursor stands on script line 3: its C++ line is marked and shown.
  await p.waitForSelector('[data-testid=cpp] .cm-linked');
  assert.equal(await p.textContent('[data-testid=cpp] .cm-linked'), 'total=n+41;');
  // And the other way: the cursor on a C++ line marks the script line it comes from.
  await p.click('[data-testid=cpp] .cm-line:text-is("total=n+41;")');
  await p.waitForFunction(() => document.querySelector('[data-testid=script] .cm-linked')?.textContent === 'n+41 -> total');
  await p.click('[data-testid=script] .cm-content');
  await p.keyboard.press('Control+End');
  // No bracket or quote is closed for the user, and Enter indents with tabs.
  await p.keyboard.type('\nWHILE n<3\n[string]"(');
  const typed = await p.evaluate(() => window.trundletPlayground.getScript());
  assert.equal(typed.split('\n').slice(3).join('\n'), 'WHILE n<3\n\t[string]"(');
});

test('the diagnostics: the translator\'s in the editor, in the list and through the API', async () => {
  const p = await page();
  // A first line saved with a Windows line end, and an escape after a tab.
  await p.evaluate(() => window.trundletPlayground.setScript(
    '$ game\r\nENTRY\n[int]1 -> n\nthis is no line\n\tF_PRINT n@Q\n'));
  const diagnostics = await p.evaluate(() => window.trundletPlayground.getDiagnostics());
  assert.deepEqual(diagnostics, [
    { line: 1, message: 'the line ends with a carriage return (Windows line ends?)', severity: 'warning' },
    { line: 4, message: 'invalid line: this is no line', severity: 'warning' },
    { line: 5, message: 'unknown escape character: Q', severity: 'warning' },
  ]);
  const list = await p.$$eval('[data-testid=diagnostics] li', (items) => items.map((item) => item.textContent));
  assert.deepEqual(list, ['line 1: warning: the line ends with a carriage return (Windows line ends?)',
                          'line 4: warning: invalid line: this is no line',
                          'line 5: warning: unknown escape character: Q']);
  assert.equal(await p.textContent('[data-testid=script] .cm-lintRange-warning >> nth=2'), '@Q');
  assert.equal(await p.locator('[data-testid=script] .cm-lint-marker').count(), 3);
  // Mended, they go.
  await p.evaluate(() => window.trundletPlayground.setScript('ENTRY\n[int]1 -> n\nF_PRINT n\n'));
  assert.deepEqual(await p.evaluate(() => window.trundletPlayground.getDiagnostics()), []);
});

test('Run: hello prints as the native program does, and shows its exit status', async () => {
  const p = await page();
  await runScript(p, example('hello'));
  assert.equal(await waitForStatus(p, ended), 'exit status 0');
  assert.equal(await programOutput(p), nativeRun(example('hello'), ''));
});

test('standard input: the guessing game played line by line, as natively', async () => {
  const p = await page();
  const answers = ['L', 'H', 'L', 'C'];
  const native = nativeRun(example('guesser'), answers.map((answer) => `${answer}\n`).join(''));
  await runScript(p, example('guesser'));
  await waitForStatus(p, /^waiting for input$|^(exit status|did not compile|stopped|the program crashed)/);
  for (const answer of answers) {
    assert.equal(await status(p), 'waiting for input');
    // Each question is on the screen, and no more, before its answer is typed.
    const shown = await programOutput(p);
    assert.ok(native.startsWith(shown), shown);
    assert.match(shown, /\(C\)orrect\?\n::$/);
    await type(p, answer);
  }
  // The game's last F_PAUSE waits for one more character, as at a terminal.
  assert.equal(await status(p), 'waiting for input');
  await p.click('[data-testid=eof]');
  assert.equal(await waitForStatus(p, ended), 'exit status 0');
  assert.equal(await programOutput(p), native);
  assert.equal(await p.textContent('[data-testid=output] .typed'), 'L\n');
});

test('standard input ends with EOF: the program sees the end of its input', async () => {
  const p = await page();
  await runScript(p, example('fib'));
  await waitForStatus(p, /waiting for input/);
  await type(p, 'ab');
  assert.equal(await status(p), 'waiting for input');
  await p.click('[data-testid=eof]');
  assert.equal(await waitForStatus(p, ended), 'exit status 0');
  assert.equal(await programOutput(p), nativeRun(example('fib'), 'ab\n'));
});

test('a compile error is shown at its script line', async () => {
  const p = await page();
  await runScript(p, 'ENTRY\n[int]1 -> n\n[int]"word" -> m\nF_PRINT n\n');
  assert.equal(await waitForStatus(p, ended), 'did not compile');
  const diagnostics = await p.evaluate(() => window.trundletPlayground.getDiagnostics());
  assert.ok(diagnostics.length > 0);
  assert.ok(diagnostics.every(({ line, severity }) => line === 3 && severity === 'error'), JSON.stringify(diagnostics));
  assert.match(await p.textContent('[data-testid=diagnostics]'), /^line 3: error: /);
  assert.equal(await p.locator('[data-testid=script] .cm-lint-marker-error').count(), 1);
  // The compiler's own words are in the output, as at a terminal.
  assert.match(await p.textContent('[data-testid=output] .stderr'), /^script\.trd:3:\d+: error: /);
  // An edit makes the compiler's diagnostics stale: they go until the next Run.
  await p.click('[data-testid=script] .cm-content');
  await p.keyboard.type('$');
  await p.waitForFunction(() => window.trundletPlayground.getDiagnostics().length === 0);
});

test('Stop ends a program that never ends, and the next Run works', async () => {
  const p = await page();
  await runScript(p, 'ENTRY\n[int]0 -> n\nWHILE 1=1\n\tn+1 -> n\nENDWHILE\n');
  await waitForStatus(p, /^running$/);
  await p.click('[data-testid=stop]');
  assert.equal(await waitForStatus(p, ended), 'stopped');
  assert.equal(await p.isDisabled('[data-testid=stop]'), true);
  await runScript(p, example('hello'));
  assert.equal(await waitForStatus(p, ended), 'exit status 0');
});

test('the limits: running time and memory end a program with a clear message', async () => {
  const p = await page('?time-limit=2');
  await runScript(p, 'ENTRY\n[int]0 -> n\nWHILE 1=1\n\tn+1 -> n\nENDWHILE\n');
  assert.equal(await waitForStatus(p, ended), 'stopped: the program ran for more than 2 s');
  await runScript(p, 'ENTRY\n[string]"grow" -> s\nWHILE 1=1\n\ts+s -> s\nENDWHILE\n');
  assert.equal(await waitForStatus(p, ended), 'stopped: the program ran out of its 256 MiB of memory');
  await runScript(p, 'ENTRY\n[string]"more" -> s\nWHILE 1=1\n\tF_PRINT s\nENDWHILE\n');
  assert.equal(await waitForStatus(p, ended), 'stopped: more than 1 MiB of output');
});

test('Share: the link alone restores the script in a fresh page', async () => {
  const p = await page();
  const script = 'ENTRY\n$ shared, with tabs and escapes\n[string]"a@_b" -> s\n\tF_PRINT s\n';
  await p.evaluate((text) => window.trundletPlayground.setScript(text), script);
  await p.click('[data-testid=share]');
  await p.waitForFunction(() => document.querySelector('[data-testid=share-link]').value !== '');
  const link = await p.inputValue('[data-testid=share-link]');
  assert.ok(link.startsWith(server.url) && link.includes('#'));
  const fresh = await page(link.slice(server.url.length));
  assert.equal(await fresh.evaluate(() => window.trundletPlayground.getScript()), script);
  // A fragment that does not unpack says so and leaves the usual first script.
  const broken = await page('#script=not-a-script');
  assert.equal(await broken.evaluate(() => window.trundletPlayground.getScript()), example('hello'));
  assert.equal(await status(broken), 'the link holds no script that can be read');
});

test('the Examples menu and Format', async () => {
  const p = await page();
  for (const name of ['fib', 'guesser', 'hello']) {
    await p.selectOption('[data-testid=examples]', name);
    await p.waitForFunction((text) => window.trundletPlayground.getScript() === text, example(name));
  }
  const messy = 'ENTRY\nWHILE a=b\nIF c=d\n\t\t\tF_NL\nENDIF\n\t\tENDWHILE\n';
  await p.evaluate((text) => window.trundletPlayground.setScript(text), messy);
  await p.click('#format');
  const formatted = spawnSync(env.TRUNDLET_FORMAT, ['-'], { input: messy, encoding: 'utf8' }).stdout;
  assert.equal(await p.evaluate(() => window.trundletPlayground.getScript()), formatted);
});

test('once loaded, the page and the compiler work offline', async () => {
  const p = await page();
  await chromium.context.setOffline(true);
  try {
    await p.reload();
    await p.waitForFunction(() => window.trundletPlayground !== undefined);
    await runScript(p, example('hello'));
    assert.equal(await waitForStatus(p, ended), 'exit status 0');
  } finally {
    await chromium.context.setOffline(false);
  }
});

test('no page had an uncaught error', () => {
  assert.deepEqual(pages.flatMap(({ errors }) => errors), []);
});
