// What the playground's browser tests and its benchmark share: the built
// site on a plain static server on 127.0.0.1, and Debian's chromium driven
// by playwright-core, headless, with a profile of the run's own.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.json': 'application/json', '.map': 'application/json', '.tar': 'application/x-tar',
};

// Serves `site` on a free port of 127.0.0.1, files only, with no special headers.
export async function serve(site) {
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.join(site, path.normalize(decodeURIComponent(url.pathname)));
    if (!file.startsWith(site)) file = site;
    try {
      if (statSync(file).isDirectory()) file = path.join(file, 'index.html');
      const body = readFileSync(file);
      response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

function chromiumPath() {
  if (process.env.TRUNDLET_CHROMIUM) return process.env.TRUNDLET_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// A headless chromium with a fresh profile that lasts for the whole run,
// so that the compiler, once fetched, is kept from one case to the next.
export async function browser(nodeModules) {
  const { chromium } = createRequire(path.join(nodeModules, 'index.js'))('playwright-core');
  const profile = mkdtempSync(path.join(os.tmpdir(), 'trundlet-playground-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new page on `url` with the playground ready; `errors` collects every
// uncaught error and console error of the page and its workers.
export async function open(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('worker', (worker) => worker.on('console', (message) => {
    if (message.type() === 'error') errors.push(`worker console: ${message.text()}`);
  }));
  await page.goto(url);
  await page.waitForFunction(() => window.trundletPlayground !== undefined);
  await page.evaluate(() => window.trundletPlayground.ready);
  return { page, errors };
}
