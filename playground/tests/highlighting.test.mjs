// The playground's highlighting reads the VS Code grammar itself; this
// holds its reading to the grammar's own annotated samples, the ones the
// VS Code grammar test runs, so that the page and the editor cannot tell a
// line apart differently.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { Grammar } from '../src/textmate.js';

const source = process.env.TRUNDLET_SOURCE ?? path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const samples = path.join(source, 'tests/editors/grammar');
const grammarFile = path.join(source, 'editors/vscode/syntaxes/trundlet.tmLanguage.json');

// An assertion line: "$", then "^" under the columns meant, or "<" with
// "~" for each column passed over and "-" for each column meant; then the
// scopes each column has, and after " - " those it must not have.
const assertion = /^\$(\s*)(\^+|<(~*)(-+))\s*(.*)$/;

function assertionsOf(text) {
  const lines = text.split('\n');
  const checks = [];
  let source = -1;
  lines.forEach((line, index) => {
    const found = index > 0 ? assertion.exec(line) : null;
    if (!found) {
      source = index;
      return;
    }
    const [, space, marks, skipped, dashes, rest] = found;
    const first = marks.startsWith('^') ? 1 + space.length : skipped.length;
    const count = marks.startsWith('^') ? marks.length : dashes.length;
    const [wanted, unwanted = ''] = rest.split(/(?:^|\s+)-\s+/);
    checks.push({
      line: source, lineText: lines[source], columns: Array.from({ length: count }, (_, at) => first + at),
      wanted: wanted.split(/\s+/).filter(Boolean), unwanted: unwanted.split(/\s+/).filter(Boolean),
      where: `line ${index + 1}`,
    });
  });
  return { lines, checks };
}

// The scopes of each character of each line. The runner reads the header
// line for itself: the document starts on the line after it.
function scopesOf(lines) {
  const grammar = new Grammar(JSON.parse(readFileSync(grammarFile, 'utf8')));
  let state = grammar.initialState();
  return [[], ...lines.slice(1).map((line) => {
    const tokenized = grammar.tokenizeLine(line, state);
    state = tokenized.state;
    return tokenized.scopes.map((scopes) => [grammar.scopeName, ...scopes]);
  })];
}

const files = [
  ...readdirSync(samples).filter((name) => name.endsWith('.trd')),
  ...readdirSync(path.join(samples, 'examples')).map((name) => path.join('examples', name)),
];

for (const name of files) {
  test(`the grammar's sample ${name}`, () => {
    const { lines, checks } = assertionsOf(readFileSync(path.join(samples, name), 'utf8'));
    assert.ok(checks.length > 0, 'the sample holds assertions');
    const scopes = scopesOf(lines);
    for (const check of checks) {
      for (const column of check.columns) {
        // A column past the end is the line's last token, which the runner lets reach the line feed.
        const line = scopes[check.line];
        const have = line[Math.min(column, line.length - 1)] ?? [];
        const context = `${check.where}, column ${column} of ${JSON.stringify(check.lineText)}: ${have.join(' ')}`;
        for (const scope of check.wanted) assert.ok(have.includes(scope), `${context} lacks ${scope}`);
        for (const scope of check.unwanted) assert.ok(!have.includes(scope), `${context} has ${scope}`);
      }
    }
  });
}
