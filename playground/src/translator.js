// The translator module (the library's core compiled to WebAssembly), loaded once.
// Every answer about the script comes from it: the C++, the reports, the
// script line of each C++ line, the formatter's depths and the prelude.

let loading = null;

// Resolves to the module's functions. A module that has run out of memory
// cannot be trusted again: `reset` makes the next call load a new one.
export function translator() {
  loading ??= import('./trundlet-module.js').then((module) => module.default());
  return loading.then(wrap);
}

function reset() {
  loading = null;
}

// The generated file as text; `bytes` keeps it exactly.
const decoder = new TextDecoder();
function withText(result) {
  return { ...result, bytes: result.cpp, cpp: decoder.decode(result.cpp) };
}

function wrap(module) {
  const guarded = (call) => (...args) => {
    try {
      return call(...args);
    } catch (error) {
      reset();
      throw error;
    }
  };
  return {
    // {status, cpp, bytes, reports: [{line, column, position, kind, text, message}]}
    translate: guarded((text) => withText(module.translate(text))),
    // The script line of each line of translate's C++ (0 for the prelude's), from the facts of each line.
    cppLines: guarded((text) => module.cppLines(text)),
    // {cpp and bytes (with #line directives), name}: what the compiler gets.
    compileForm: guarded((text) => withText(module.compileForm(text))),
    reindent: guarded((text) => module.reindent(text)),
    depths: guarded((text) => module.depths(text)),
    // {text, declarations}
    prelude: guarded(() => module.prelude()),
    flags: guarded(() => module.flags()),
  };
}
