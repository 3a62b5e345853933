// The VS Code extension's code, loaded under Node with stand-ins for the
// `vscode` module and for vscode-languageclient: the client it builds, its
// settings, what happens when the server or the library is missing, and
// the "Run script" command.
//
//   node extension_test.js EXTENSION_FOLDER
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const Module = require('node:module');
const os = require('node:os');
const path = require('node:path');

const folder = process.argv[2];
const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'package.json'), 'utf8'));
const settingsDeclared = Object.keys(manifest.contributes.configuration.properties);

// A folder on PATH with a stand-in server in it: only its being there and
// runnable counts, the stand-in client library never starts it.
const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'trundlet-vscode-test-'));
const server = path.join(bin, 'trundlet-lsp');
fs.writeFileSync(server, '#!/bin/sh\n', { mode: 0o755 });
fs.writeFileSync(path.join(bin, 'not-runnable'), '', { mode: 0o644 });
process.env.PATH = `${bin}${path.delimiter}${process.env.PATH || ''}`;

// The world the extension sees in one run: settings, messages shown, clients made.
function world({ settings = {}, startFails = null, libraryMissing = false, editor = null } = {}) {
  const seen = { warnings: [], clients: [], configSections: [], commands: {}, terminals: [] };
  const vscode = {
    commands: { registerCommand: (name, run) => { seen.commands[name] = run; return { dispose() {} }; } },
    workspace: {
      getConfiguration(section) {
        seen.configSections.push(section);
        return {
          get(key, fallback) {
            assert.ok(settingsDeclared.includes(`${section}.${key}`), `undeclared setting ${section}.${key}`);
            return key in settings ? settings[key] : fallback;
          },
        };
      },
    },
    window: {
      showWarningMessage: (message) => seen.warnings.push(message),
      activeTextEditor: editor,
      createTerminal(options) {
        const terminal = { options, shown: false, show() { this.shown = true; } };
        seen.terminals.push(terminal);
        return terminal;
      },
    },
  };
  class LanguageClient {
    constructor(id, name, serverOptions, clientOptions) {
      Object.assign(this, { id, name, serverOptions, clientOptions, stopped: false });
      seen.clients.push(this);
    }
    start() { return startFails ? Promise.reject(startFails) : Promise.resolve(); }
    stop() { this.stopped = true; return Promise.resolve(); }
  }
  const library = {
    LanguageClient,
    TransportKind: { stdio: 'stdio-kind' },
    ErrorAction: { Continue: 1, Shutdown: 2 },
    CloseAction: { DoNotRestart: 1, Restart: 2 },
    RevealOutputChannelOn: { Never: 4 },
  };
  return { seen, modules: { vscode, 'vscode-languageclient/node': libraryMissing ? null : library } };
}

// Loads the extension afresh with `modules` standing in, and activates it.
async function activate(modules) {
  const load = Module._load;
  Module._load = function (request, parent, isMain) {
    if (request in modules) {
      if (modules[request] === null) throw Object.assign(new Error(`no ${request}`), { code: 'MODULE_NOT_FOUND' });
      return modules[request];
    }
    return load.call(this, request, parent, isMain);
  };
  const main = require.resolve(path.join(folder, manifest.main));
  delete require.cache[main];
  try {
    const extension = require(main);
    const context = { subscriptions: [] };
    await extension.activate(context);
    return { extension, context };
  } finally {
    Module._load = load;
  }
}

const cases = [
  ['the defaults: trundlet-lsp on PATH, over stdio, for trundlet documents', async () => {
    const { seen, modules } = world();
    const { extension, context } = await activate(modules);
    assert.equal(seen.clients.length, 1);
    const [client] = seen.clients;
    assert.equal(client.id, 'trundlet');
    assert.deepEqual(client.serverOptions, { command: server, args: [], transport: 'stdio-kind' });
    assert.ok(client.clientOptions.documentSelector.some((s) => s.language === 'trundlet' && s.scheme === 'file'));
    assert.deepEqual(client.clientOptions.initializationOptions,
                     { compiler: '', flags: [], compileOnSave: true, compileWhileTyping: true, compileDelay: 0.5,
                       maxCompiles: null, compileTimeLimit: 10 });
    assert.equal(client.clientOptions.synchronize.configurationSection, 'trundlet');
    assert.deepEqual(seen.warnings, []);
    assert.equal(context.subscriptions.length, 2, 'the command and the client');
    await extension.deactivate();
    assert.ok(client.stopped, 'deactivate stops the client');
  }],
  ['the settings: the server path and what the server compiles with', async () => {
    const settings = { 'server.path': server, compiler: 'clang++', flags: ['-Wall'], compileOnSave: false,
                       compileWhileTyping: false, compileDelay: 2, maxCompiles: 2, compileTimeLimit: 30 };
    const { seen, modules } = world({ settings });
    await activate(modules);
    const [client] = seen.clients;
    assert.equal(client.serverOptions.command, server);
    assert.deepEqual(client.clientOptions.initializationOptions,
                     { compiler: 'clang++', flags: ['-Wall'], compileOnSave: false, compileWhileTyping: false,
                       compileDelay: 2, maxCompiles: 2, compileTimeLimit: 30 });
  }],
  ['a missing server: one warning and no client, whatever names it', async () => {
    for (const missing of ['no-such-trundlet-lsp', path.join(bin, 'nothing'), path.join(bin, 'not-runnable'), bin]) {
      const { seen, modules } = world({ settings: { 'server.path': missing } });
      const { extension } = await activate(modules);
      assert.equal(seen.clients.length, 0, missing);
      assert.equal(seen.warnings.length, 1, missing);
      assert.match(seen.warnings[0], /trundlet\.server\.path/);
      assert.equal(extension.findServer(missing), null, missing);
    }
  }],
  ['a server that cannot start: one warning, and a client that never restarts', async () => {
    const { seen, modules } = world({ startFails: Object.assign(new Error('spawn trundlet-lsp ENOENT'), { code: 'ENOENT' }) });
    await activate(modules);
    assert.equal(seen.warnings.length, 1);
    assert.match(seen.warnings[0], /trundlet-lsp.*ENOENT/);
    assert.equal(seen.clients.length, 1);
    const handler = seen.clients[0].clientOptions.errorHandler;
    assert.deepEqual(handler.closed(), { action: 1 }, 'closed: DoNotRestart');
    assert.deepEqual(handler.error(new Error('x'), undefined, 1), { action: 2 }, 'error: Shutdown');
  }],
  ['no client library: one warning, no client, no exception', async () => {
    const { seen, modules } = world({ libraryMissing: true });
    await activate(modules);
    assert.equal(seen.clients.length, 0);
    assert.equal(seen.warnings.length, 1);
    assert.match(seen.warnings[0], /vscode-languageclient/);
  }],
  ['Run script: the saved script, its path one argument of the runner itself, in its folder', async () => {
    const runner = path.join(bin, 'trundlet-run');
    fs.writeFileSync(runner, '#!/bin/sh\n', { mode: 0o755 });
    // A name a shell would take for commands.
    const file = path.join(bin, 'a b; rm -rf x $(y).trd');
    const document = (saved) => ({
      languageId: 'trundlet', isUntitled: false, isDirty: !saved, uri: { scheme: 'file', fsPath: file },
      save() { this.isDirty = false; this.saves = (this.saves || 0) + 1; return Promise.resolve(saved !== null); },
    });
    const cases = [
      // [what, the editor, the settings, terminals made, warning]
      ['a saved script runs', { document: document(true) }, {}, 1, null],
      ['an unsaved one is saved first', { document: document(false) }, {}, 1, null],
      ['no trundlet script open', null, {}, 0, /open a trundlet script/],
      ['an untitled one', { document: { languageId: 'trundlet', isUntitled: true, uri: { scheme: 'untitled' } } }, {}, 0,
       /save the script/],
      ['no runner', { document: document(true) }, { 'runner.path': 'no-such-runner' }, 0, /trundlet\.runner\.path/],
    ];
    for (const [what, editor, settings, made, warning] of cases) {
      const { seen, modules } = world({ editor, settings, libraryMissing: true });
      await activate(modules);
      const terminal = await seen.commands['trundlet.runScript']();
      assert.equal(seen.terminals.length, made, what);
      const warnings = seen.warnings.filter((w) => !/vscode-languageclient/.test(w));
      if (warning) assert.match(warnings[0] || '', warning, what);
      else assert.deepEqual(warnings, [], what);
      if (!made) continue;
      assert.deepEqual(terminal.options.shellPath, runner, what);
      assert.deepEqual(terminal.options.shellArgs, ['--', file], what);
      assert.equal(terminal.options.cwd, bin, what);
      assert.ok(terminal.shown, what);
      assert.equal(editor.document.isDirty, false, `${what}: saved before it runs`);
    }
    const declared = manifest.contributes.commands.map((c) => c.command);
    assert.deepEqual(declared, ['trundlet.runScript']);
  }],
];

(async () => {
  let failed = 0;
  for (const [name, run] of cases) {
    try {
      await run();
      console.log(`ok: ${name}`);
    } catch (error) {
      failed += 1;
      console.log(`FAILED: ${name}\n${error.stack}`);
    }
  }
  assert.ok(manifest.files.includes(manifest.main.replace(/^\.\//, '')), 'package.json "files" lacks the main file');
  fs.rmSync(bin, { recursive: true, force: true });
  console.log(`${cases.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
