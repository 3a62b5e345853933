// The VS Code extension's code: it starts trundlet-lsp for .trd files
// through vscode-languageclient, and runs a script with trundlet-run in a
// terminal ("Run script"). The grammar, the problem matcher and the
// language configuration need no code and keep working when the server or
// the client library is missing: that costs one message, never a loop of
// restarts.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const vscode = require('vscode');

let client;

// The server's settings, as the server reads them from initializationOptions.
function serverSettings(config) {
  return {
    compiler: config.get('compiler', ''),
    flags: config.get('flags', []),
    compileOnSave: config.get('compileOnSave', true),
    compileWhileTyping: config.get('compileWhileTyping', true),
    compileDelay: config.get('compileDelay', 0.5),
    maxCompiles: config.get('maxCompiles', null),
    compileTimeLimit: config.get('compileTimeLimit', 10),
  };
}

// One warning for the whole session, whatever went wrong.
let warned = false;
function warn(message) {
  if (warned) return;
  warned = true;
  vscode.window.showWarningMessage(message);
}

function runnable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch (error) {
    return false;
  }
}

// The program that `command` names, when it can be run: the path itself
// (a leading "~/" is the home folder), or the first of that name on PATH;
// null otherwise. Looked up before the client starts, because a client
// that fails to start shows messages of its own.
function findServer(command, env = process.env) {
  if (command.startsWith('~/')) command = path.join(os.homedir(), command.slice(2));
  if (command.includes('/') || command.includes(path.sep)) return runnable(command) ? command : null;
  const suffixes = process.platform === 'win32' ? ['', ...(env.PATHEXT || '.EXE;.CMD').split(';')] : [''];
  for (const folder of (env.PATH || '').split(path.delimiter)) {
    if (!folder) continue;  // an empty entry would mean the editor's working folder
    for (const suffix of suffixes) {
      const file = path.join(folder, command + suffix);
      if (runnable(file)) return file;
    }
  }
  return null;
}

function loadClientLibrary() {
  try {
    return require('vscode-languageclient/node');
  } catch (error) {
    return null;
  }
}

// "Run script": the active script, saved first, run by trundlet-run in a
// terminal of its own, in the script's folder. The runner is started
// itself, with the script's path as its one argument, never through a
// shell, so that no name of a file is read as a command.
async function runScript() {
  const editor = vscode.window.activeTextEditor;
  const document = editor && editor.document;
  if (!document || document.languageId !== 'trundlet') {
    vscode.window.showWarningMessage('trundlet: open a trundlet script to run it.');
    return undefined;
  }
  if (document.isUntitled || document.uri.scheme !== 'file') {
    vscode.window.showWarningMessage('trundlet: save the script to a file to run it.');
    return undefined;
  }
  if (document.isDirty && !(await document.save())) return undefined;
  const command = vscode.workspace.getConfiguration('trundlet').get('runner.path', 'trundlet-run') ||
                  'trundlet-run';
  const runner = findServer(command);
  if (runner === null) {
    vscode.window.showWarningMessage(`trundlet: the runner "${command}" is not found; install ` +
                                     'trundlet-run or set trundlet.runner.path.');
    return undefined;
  }
  const file = document.uri.fsPath;
  const terminal = vscode.window.createTerminal({
    name: `trundlet-run ${path.basename(file)}`,
    shellPath: runner,
    shellArgs: ['--', file],
    cwd: path.dirname(file),
  });
  terminal.show();
  return terminal;
}

async function activate(context) {
  // Running needs no language server: the command is there without one.
  context.subscriptions.push(vscode.commands.registerCommand('trundlet.runScript', runScript));
  const library = loadClientLibrary();
  if (library === null) {
    warn('trundlet: vscode-languageclient is not installed (npm install in the extension\'s ' +
         'folder): highlighting works, the language server is off.');
    return;
  }
  const { LanguageClient, TransportKind, ErrorAction, CloseAction, RevealOutputChannelOn } = library;
  const config = vscode.workspace.getConfiguration('trundlet');
  const command = config.get('server.path', 'trundlet-lsp') || 'trundlet-lsp';
  const server = findServer(command);
  if (server === null) {
    warn(`trundlet: the language server "${command}" is not found; install trundlet-lsp or set ` +
         'trundlet.server.path, then reload the window. Highlighting works without it.');
    return;
  }
  const serverOptions = { command: server, args: [], transport: TransportKind.stdio };
  const clientOptions = {
    documentSelector: [
      { scheme: 'file', language: 'trundlet' },
      { scheme: 'untitled', language: 'trundlet' },
    ],
    initializationOptions: serverSettings(config),
    synchronize: { configurationSection: 'trundlet' },
    revealOutputChannelOn: RevealOutputChannelOn.Never,
    // A server that fails or ends stays down: restarting a missing or
    // broken program would only repeat the failure.
    errorHandler: {
      error: () => ({ action: ErrorAction.Shutdown }),
      closed: () => ({ action: CloseAction.DoNotRestart }),
    },
  };
  client = new LanguageClient('trundlet', 'trundlet language server', serverOptions, clientOptions);
  context.subscriptions.push({ dispose: () => deactivate() });
  try {
    await client.start();
  } catch (error) {
    client = undefined;
    warn(`trundlet: cannot start the language server "${server}" (${error.message}); ` +
         'set trundlet.server.path. Highlighting still works.');
  }
}

function deactivate() {
  const running = client;
  client = undefined;
  return running ? running.stop() : undefined;
}

module.exports = { activate, deactivate, findServer, runScript };
