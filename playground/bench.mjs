// The playground's benchmark: figures to read, not a test. Run it after
// `cmake --build --preset playground`, from the source folder:
//   node playground/bench.mjs [BUILD_DIR]     (default build/playground)
// It prints, each against the native programs of the same build:
// - translating a script of 10,000 lines in the page, and with `trundlet --quiet`
//   (a whole run: the process, reading the script, writing the C++); and the
//   page's whole refresh after an edit of that script;
// - the first Run of hello after the page loads (nothing kept, then with the
//   compiler kept by an earlier visit), and the Run of an edited script,
//   and the native `trundlet-run` first run of the same scripts.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { browser, open, serve } from './tests/harness.mjs';

const build = path.resolve(process.argv[2] ?? 'build/playground');
const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const work = mkdtempSync(path.join(os.tmpdir(), 'trundlet-playground-bench-'));
const trundlet = path.join(build, 'trundlet/trundlet');
const trundletRun = path.join(build, 'run/trundlet-run');
const nodeModules = path.join(build, 'playground/npm/node_modules');
const hello = readFileSync(path.join(source, 'examples/hello.trd'), 'utf8');
const edited = `${hello}[int]6*7 -> answer\nF_PRINT answer\nF_NL\n`;

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(value < 10 ? 2 : 0)} ms`;

// A script of `count` lines of every kind: the guesser's definition block
// and its main section again and again.
function longScript(count) {
  const guesser = readFileSync(path.join(source, 'examples/guesser.trd'), 'utf8').split('\n');
  const entry = guesser.indexOf('ENTRY');
  const lines = guesser.slice(0, entry + 1);
  const body = guesser.slice(entry + 1).filter(Boolean);
  while (lines.length < count) lines.push(...body);
  return `${lines.slice(0, count).join('\n')}\n`;
}

function timed(run) {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

function nativeTranslation(script) {
  const file = path.join(work, 'long.trd');
  writeFileSync(file, script);
  const times = [];
  for (let i = 0; i < 11; ++i) times.push(timed(() => execFileSync(trundlet, ['--quiet', file, path.join(work, 'long.cpp')])));
  return median(times);
}

// trundlet-run's first run of `script` with the cache as `cache` holds it.
function nativeRun(name, script, cache) {
  const file = path.join(work, name);
  writeFileSync(file, script);
  return timed(() => execFileSync(trundletRun, [file], { env: { ...process.env, XDG_CACHE_HOME: cache }, stdio: 'ignore' }));
}

async function pageRun(page, script) {
  await page.evaluate((text) => window.trundletPlayground.setScript(text), script);
  const start = Date.now();
  await page.click('[data-testid=run]');
  await page.waitForFunction(() => /^exit status/.test(document.querySelector('[data-testid=status]').textContent),
                             null, { timeout: 300000 });
  return Date.now() - start;
}

// The median time of 11 calls of window.trundletPlayground[call] in the
// page, on the texts that `textOf(i)` gives.
async function inPageTime(page, call, textOf) {
  const times = [];
  for (let i = 0; i < 11; ++i) {
    times.push(await page.evaluate(async ([name, text]) => {
      const start = performance.now();
      await window.trundletPlayground[name](text);
      return performance.now() - start;
    }, [call, textOf(i)]));
  }
  return median(times);
}

const server = await serve(path.join(build, 'site'));
const chromium = await browser(nodeModules);
try {
  const script = longScript(10000);
  const { page } = await open(chromium.context, server.url);
  const inPage = await inPageTime(page, 'translate', () => script);
  // What the page does after an edit: both translations (the C++, and the
  // lines for the cursor and the compiler), the C++ pane and the diagnostics.
  const refresh = await inPageTime(page, 'setScript', (i) => (i % 2 ? script : `${script}$\n`));
  const native = nativeTranslation(script);
  console.log(`translating 10,000 lines (${script.length} bytes), median of 11:`);
  console.log(`  in the page             ${ms(inPage)}`);
  console.log(`  trundlet --quiet        ${ms(native)}  (the page: ${(inPage / native).toFixed(2)}x)`);
  console.log(`  the page's whole refresh after an edit  ${ms(refresh)}`);

  const first = await pageRun(page, hello);
  // The prelude's parts are made after the first Run, and kept in Cache Storage.
  const partsKept = () => page.evaluate(async () => (await (await caches.open('trundlet-prelude-parts')).keys()).length);
  while ((await partsKept()) < 2) await page.waitForTimeout(500);
  const again = await pageRun(page, edited);
  const { page: visit } = await open(chromium.context, server.url);
  const visited = await pageRun(visit, hello);
  const emptyCache = path.join(work, 'cache');
  const nativeFirst = nativeRun('hello.trd', hello, emptyCache);
  const nativeEdited = nativeRun('edited.trd', edited, emptyCache);
  console.log('Run of hello, from the click to its exit status:');
  console.log(`  first Run after load, nothing kept      ${ms(first)}`);
  console.log(`  first Run on a later visit (kept)       ${ms(visited)}`);
  console.log(`  trundlet-run, empty cache               ${ms(nativeFirst)}`);
  console.log('Run of hello edited (two more lines), after the first Run:');
  console.log(`  in the page                             ${ms(again)}`);
  console.log(`  trundlet-run, first run of it           ${ms(nativeEdited)}`);
} finally {
  await chromium.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
