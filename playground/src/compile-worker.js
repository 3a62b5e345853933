// The C++ compiler in a worker: clang and lld built for WebAssembly, fetched
// on the first compile. The prelude's functions and its declarations
// (precompiled) are made once and kept in Cache Storage, so that a script
// then compiles only its own code against them.
import { runClang } from '@yowasp/clang';
import memoryLimit from './memory-limit.cpp';

// The clang package's version, set when the worker is bundled: kept parts
// belong to the compiler that made them.
const compilerVersion = CLANG_VERSION;
const partsCache = 'trundlet-prelude-parts';
const decoder = new TextDecoder();

let fetched = null;
let percent = -1;

function progress(event) {
  const now = Math.floor((100 * event.doneLength) / (event.totalLength || 1));
  if (now !== percent) self.postMessage({ type: 'progress', percent: now });
  percent = now;
}

// The compiler's files, fetched once with their progress shown.
function fetchCompiler() {
  fetched ??= runClang(null, {}, { fetchProgress: progress }).then(() => self.postMessage({ type: 'fetched' }));
  return fetched;
}

// Runs clang++ on `files`; the files it made and what it said on standard error.
async function clang(args, files) {
  let messages = '';
  const stderr = (bytes) => {
    if (bytes) messages += decoder.decode(bytes, { stream: true });
  };
  const options = { stdout: stderr, stderr };
  await fetchCompiler();
  try {
    const made = await runClang(['clang++', ...args], files, options);
    return { made, messages };
  } catch (error) {
    if (error && typeof error.code === 'number') return { made: null, messages };
    throw error;
  }
}

async function digest(...parts) {
  const bytes = new TextEncoder().encode(parts.join('\0'));
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(hash, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

function partUrl(key, name) {
  return new URL(`prelude-parts/${key}/${name}`, self.location.href).href;
}

async function loadParts(key) {
  const cache = await caches.open(partsCache);
  const [object, header] = await Promise.all(
    ['functions.o', 'prelude.pch'].map((name) => cache.match(partUrl(key, name))));
  if (!object || !header) return null;
  return {
    object: new Uint8Array(await object.arrayBuffer()),
    header: new Uint8Array(await header.arrayBuffer()),
  };
}

// Compiles the prelude's functions into an object and its declarations into
// a precompiled header, and keeps both; false when either does not compile.
async function makeParts(key, job) {
  const functions = await clang([...job.compileFlags, '-c', 'functions.cpp', '-o', 'functions.o'],
                                { 'functions.cpp': `${job.prelude}\n${memoryLimit}` });
  const header = await clang([...job.compileFlags, '-Xclang', '-fno-pch-timestamp', '-x', 'c++-header',
                              'prelude.h', '-o', 'prelude.pch'], { 'prelude.h': job.declarations });
  if (!functions.made || !header.made) return false;
  const cache = await caches.open(partsCache);
  await cache.put(partUrl(key, 'functions.o'), new Response(functions.made['functions.o']));
  await cache.put(partUrl(key, 'prelude.pch'), new Response(header.made['prelude.pch']));
  return true;
}

// job: {id, cpp (bytes), prelude, declarations, compileFlags, linkFlags}.
// The translation starts with the prelude; with its parts at hand only what
// follows the prelude is compiled.
async function compile(job) {
  const key = await digest(compilerVersion, job.compileFlags.join(' '), job.prelude, memoryLimit);
  const head = new TextEncoder().encode(job.prelude);
  const startsWithPrelude = head.every((byte, at) => job.cpp[at] === byte);
  const parts = job.declarations && startsWithPrelude ? await loadParts(key) : null;
  const flags = [...job.compileFlags, ...job.linkFlags];
  let result;
  if (parts) {
    result = await clang([...flags, '-include-pch', 'prelude.pch', 'script.cpp', 'functions.o', '-o', 'program.wasm'], {
      'prelude.h': job.declarations,
      'prelude.pch': parts.header,
      'functions.o': parts.object,
      'script.cpp': job.cpp.subarray(head.length),
    });
  } else {
    result = await clang([...flags, 'script.cpp', 'memory-limit.cpp', '-o', 'program.wasm'],
                         { 'script.cpp': job.cpp, 'memory-limit.cpp': memoryLimit });
  }
  const program = result.made?.['program.wasm'] ?? null;
  self.postMessage({ type: 'compiled', id: job.id, program, messages: result.messages, parts: !!parts },
                   program ? [program.buffer] : []);
  // The first compile goes whole, so that it need not wait for the parts;
  // they are made after it, for the compiles that follow.
  if (!parts && job.declarations) await makeParts(key, job);
}

let queue = Promise.resolve();
self.onmessage = ({ data }) => {
  queue = queue.then(() => compile(data)).catch((error) => {
    self.postMessage({ type: 'compiled', id: data.id, program: null, messages: String(error?.stack ?? error) });
  });
};
