// Bundles the playground into a static site:
//   node build.mjs NODE_MODULES MODULE_DIR SITE_DIR
// NODE_MODULES is where `npm ci` installed the parts, MODULE_DIR holds the
// translator module that emscripten built, SITE_DIR is made anew.
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [nodeModules, moduleDir, site] = process.argv.slice(2).map((arg) => path.resolve(arg));
const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(nodeModules, 'index.js'));
const esbuild = require('esbuild');
const clangPackage = path.join(nodeModules, '@yowasp', 'clang');
const clangVersion = JSON.parse(readFileSync(path.join(clangPackage, 'package.json'), 'utf8')).version;

rmSync(site, { recursive: true, force: true });
mkdirSync(path.join(site, 'clang'), { recursive: true });

// The files the page needs besides the bundles, and the compiler's own.
for (const name of ['index.html', 'style.css']) cpSync(path.join(here, 'src', name), path.join(site, name));
for (const name of ['trundlet-module.js', 'trundlet-module.wasm']) {
  cpSync(path.join(moduleDir, name), path.join(site, name));
}
for (const name of readdirSync(path.join(clangPackage, 'gen'))) {
  if (name.endsWith('.wasm') || name.endsWith('.tar')) {
    cpSync(path.join(clangPackage, 'gen', name), path.join(site, 'clang', name));
  }
}

// The service worker's cache is named by everything it keeps but the compiler.
const build = createHash('sha256');
for (const file of [path.join(moduleDir, 'trundlet-module.wasm'), ...readdirSync(path.join(here, 'src'))
  .map((name) => path.join(here, 'src', name))]) {
  build.update(readFileSync(file));
}

const common = {
  bundle: true,
  format: 'esm',
  target: 'es2022',
  minify: true,
  sourcemap: true,
  nodePaths: [nodeModules],
  loader: { '.trd': 'text', '.cpp': 'text' },
  define: { CLANG_VERSION: JSON.stringify(clangVersion), BUILD_ID: JSON.stringify(build.digest('hex').slice(0, 16)) },
  // The compiler's package reads files through node: only under node, never here.
  external: ['./trundlet-module.js', 'node:*'],
  logLevel: 'warning',
};
await esbuild.build({
  ...common,
  entryPoints: {
    main: path.join(here, 'src', 'main.js'),
    'run-worker': path.join(here, 'src', 'run-worker.js'),
    sw: path.join(here, 'src', 'sw.js'),
    'clang/worker': path.join(here, 'src', 'compile-worker.js'),
  },
  outdir: site,
});
