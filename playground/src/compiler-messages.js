// The compiler's messages as diagnostics on script lines. The C++ names the
// script's lines through "#line" directives, so a message about the
// script's code names its line; a message about the prelude goes to the
// script line whose use of it caused it, which a note after it names
// ("in instantiation of ... requested here"), or to no line.

const messageLine = /^(.*?):(\d+):(?:\d+:)? (fatal error|error|warning|note): (.*)$/;
const severities = { 'fatal error': 'error', error: 'error', warning: 'warning', note: 'note' };
const linkerError = 'wasm-ld: error: ';

// [{line, message, severity}] for the errors and warnings in `output`
// (line 0 for one that names no script line, such as the linker's).
export function compilerDiagnostics(output, scriptName) {
  const diagnostics = [];
  let waiting = [];  // messages about the prelude, until a note names a script line
  for (const text of output.split('\n')) {
    const found = messageLine.exec(text);
    if (!found) {
      if (text.startsWith(linkerError)) diagnostics.push({ line: 0, message: text.slice(linkerError.length), severity: 'error' });
      continue;
    }
    const [, file, line, word, message] = found;
    const severity = severities[word];
    const inScript = file === scriptName;
    if (severity !== 'note') {
      const diagnostic = { line: inScript ? Number(line) : 0, message, severity };
      diagnostics.push(diagnostic);
      if (!inScript) waiting.push(diagnostic);
    } else if (inScript) {
      for (const diagnostic of waiting) diagnostic.line = Number(line);
      waiting = [];
    }
  }
  return diagnostics;
}
