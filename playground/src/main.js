// The playground page: the script's editor, its C++ translated on every
// edit, the diagnostics, Run with standard input, Share and the examples.
// window.trundletPlayground offers the same to tests and to a page that
// embeds the playground.
import fib from '../../examples/fib.trd';
import guesser from '../../examples/guesser.trd';
import hello from '../../examples/hello.trd';
import { compilerDiagnostics } from './compiler-messages.js';
import { cppViewer, link, replaceText, scriptEditor, showDiagnostics } from './editors.js';
import { Program } from './program.js';
import { linkFor, scriptIn } from './share.js';
import { translator } from './translator.js';

const examples = { hello, fib, guesser };
const byId = (id) => document.getElementById(id);
const encoder = new TextEncoder();

// What the page shows about the script now.
const shown = {
  translated: null,    // the script that the C++ pane shows the translation of
  lines: [],           // the script line of each C++ line
  reports: [],         // the translator's diagnostics
  compiler: [],        // the compiler's, until the script changes
};
let module = null;
let timer = 0;

// An escape's column (counted from 1 in the line's bytes, tabs included) as
// an offset in the line's text.
function offsetOf(lineText, report) {
  const bytes = encoder.encode(lineText).subarray(0, report.column - 1);
  return new TextDecoder().decode(bytes).length;
}

function translatorDiagnostics(script, reports) {
  const lines = script.split('\n');
  return reports.map((report) => {
    const text = lines[report.line - 1] ?? '';
    const from = report.kind === 'unknownEscape' ? offsetOf(text, report) : 0;
    return { line: report.line, from, to: report.kind === 'unknownEscape' ? from + 2 : undefined,
             message: report.message, severity: 'warning' };
  });
}

function renderDiagnostics() {
  const all = [...shown.reports, ...shown.compiler].sort((a, b) => a.line - b.line);
  showDiagnostics(scriptView, all);
  const list = byId('diagnostics');
  list.replaceChildren(...all.map((diagnostic) => {
    const item = document.createElement('li');
    item.className = diagnostic.severity;
    const where = diagnostic.line > 0 ? `line ${diagnostic.line}` : 'program';
    item.textContent = `${where}: ${diagnostic.severity}: ${diagnostic.message}`;
    item.dataset.line = String(diagnostic.line);
    return item;
  }));
}

// Translates the script as it stands into the C++ pane and the diagnostics.
async function refresh() {
  clearTimeout(timer);
  const script = scriptView.state.doc.toString();
  if (script === shown.translated) return;
  module ??= await translator();
  const translation = module.translate(script);
  shown.translated = script;
  shown.lines = module.cppLines(script);
  shown.reports = translatorDiagnostics(script, translation.reports);
  replaceText(cppView, translation.cpp);
  renderDiagnostics();
  if (scriptView.hasFocus) linkScriptLine(scriptView.state.doc.lineAt(scriptView.state.selection.main.head).number);
}

function scheduleRefresh() {
  if (shown.compiler.length) {
    shown.compiler = [];
    renderDiagnostics();
  }
  clearTimeout(timer);
  timer = setTimeout(refresh, 120);
}

// Resolves once the page shows the translation of `text`.
function setScript(text) {
  replaceText(scriptView, text);
  return refresh();
}

// Marks script line `line` and the C++ lines that come from it.
function linkScriptLine(line) {
  const cppLines = [];
  shown.lines.forEach((scriptLine, index) => {
    if (scriptLine === line) cppLines.push(index + 1);
  });
  link(cppView, cppLines);
  link(scriptView, [line]);
}

const scriptView = scriptEditor(byId('script'), {
  depths: (text) => (module ? module.depths(text) : []),
  changed: scheduleRefresh,
  moved: linkScriptLine,
});

const cppView = cppViewer(byId('cpp'), {
  moved(line) {
    const scriptLine = shown.lines[line - 1] ?? 0;
    link(scriptView, scriptLine ? [scriptLine] : []);
    link(cppView, [line]);
  },
});

// ---- Run --------------------------------------------------------------

const output = byId('output');

function appendOutput(text, className) {
  const last = output.lastChild;
  if (last && last.className === className) {
    last.textContent += text;
  } else {
    const span = document.createElement('span');
    span.className = className;
    span.textContent = text;
    output.append(span);
  }
  output.scrollTop = output.scrollHeight;
}

// "?time-limit=SECONDS" sets another limit on a program's running time.
const timeLimit = Number(new URLSearchParams(window.location.search).get('time-limit')) || undefined;
const program = new Program({
  output: (fd, text) => appendOutput(text, fd === 2 ? 'stderr' : 'stdout'),
  status: say,
  diagnostics: (messages) => {
    shown.compiler = compilerDiagnostics(messages, 'script.trd');
    renderDiagnostics();
  },
  finished: () => {
    byId('run').disabled = false;
    byId('stop').disabled = true;
  },
}, timeLimit);

async function run() {
  await refresh();
  output.replaceChildren();
  byId('run').disabled = true;
  byId('stop').disabled = false;
  const script = scriptView.state.doc.toString();
  await program.start(module.compileForm(script), module.prelude(), module.flags());
}

byId('run').addEventListener('click', () => run());
byId('stop').addEventListener('click', () => program.stop());
byId('stdin').addEventListener('keydown', (event) => {
  if (event.key !== 'Enter') return;
  const line = `${event.target.value}\n`;
  if (program.send(line)) appendOutput(line, 'typed');
  event.target.value = '';
});
byId('eof').addEventListener('click', () => program.endInput());

// A diagnostic in the list takes the cursor to its line.
byId('diagnostics').addEventListener('click', (event) => {
  const line = Number(event.target.closest('li')?.dataset.line);
  if (!(line >= 1 && line <= scriptView.state.doc.lines)) return;
  scriptView.dispatch({ selection: { anchor: scriptView.state.doc.line(line).from }, scrollIntoView: true });
  scriptView.focus();
  linkScriptLine(line);
});

// ---- Format, Share, Examples -------------------------------------------

byId('format').addEventListener('click', async () => {
  module ??= await translator();
  const script = scriptView.state.doc.toString();
  const formatted = module.reindent(script);
  if (formatted !== script) scriptView.dispatch({ changes: { from: 0, to: script.length, insert: formatted } });
});

byId('share').addEventListener('click', async () => {
  const url = await linkFor(scriptView.state.doc.toString(), window.location);
  history.replaceState(null, '', url);
  const field = byId('share-link');
  field.value = url;
  field.hidden = false;
  field.select();
  navigator.clipboard?.writeText(url).catch(() => {});
});

byId('examples').addEventListener('change', (event) => {
  const text = examples[event.target.value];
  if (text !== undefined) setScript(text);
});

function say(text) {
  byId('status').textContent = text;
}

// The script of the link, or hello; a link whose script cannot be read says so.
async function restore() {
  const shared = await scriptIn(window.location.hash);
  if (shared === null && window.location.hash.startsWith('#script=')) say('the link holds no script that can be read');
  try {
    await setScript(shared ?? hello);
  } catch (error) {
    say(`the translator could not be loaded: ${error?.message ?? error}`);
  }
}

window.addEventListener('hashchange', async () => {
  const shared = await scriptIn(window.location.hash);
  if (shared !== null && shared !== scriptView.state.doc.toString()) setScript(shared);
});

// ---- For tests and embedding -------------------------------------------

const ready = restore();

window.trundletPlayground = {
  ready,
  setScript,
  getScript: () => scriptView.state.doc.toString(),
  getCpp: () => cppView.state.doc.toString(),
  async translate(text) {
    module ??= await translator();
    const { cpp, bytes, reports } = module.translate(text);
    // `bytes`: the generated file exactly, where an escape splits a letter of the script.
    return { cpp, bytes, reports: reports.map(({ line, column, kind, text: what }) => ({ line, column, kind, text: what })) };
  },
  getDiagnostics: () => [...shown.reports, ...shown.compiler]
    .sort((a, b) => a.line - b.line)
    .map(({ line, message, severity }) => ({ line, message, severity })),
};

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
