// The problem matcher of the VS Code extension, applied as VS Code applies it:
// its pattern, a JavaScript regular expression, against each line of output.
//
//   node problem_matcher_test.js sample PACKAGE_JSON SAMPLE
//     against saved --quiet reports and lines that must not match
//   node problem_matcher_test.js translator PACKAGE_JSON TRUNDLET SCRIPT WORK_DIR
//     against what the built translator reports on SCRIPT, given by a
//     relative path with a space in it
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

// Returns a function from one output line to the problem VS Code would
// show, or null when the line is not matched.
function loadMatcher(packageJson) {
  const manifest = JSON.parse(fs.readFileSync(packageJson, 'utf8'));
  const matcher = manifest.contributes.problemMatchers.find((m) => m.name === 'trundlet');
  assert.ok(matcher, 'package.json has no problem matcher named trundlet');
  const { regexp, ...groups } = matcher.pattern;
  const pattern = new RegExp(regexp);
  return (line) => {
    const match = pattern.exec(line);
    if (match === null) return null;
    const column = match[groups.column];
    return {
      file: match[groups.file],
      line: Number(match[groups.line]),
      ...(column === undefined ? {} : { column: Number(column) }),
      severity: match[groups.severity],
      message: match[groups.message],
    };
  };
}

const outputLines = (text) => text.split('\n').filter((line) => line !== '');

// One entry for each line of quiet_sample.txt, in its order.
const sampleProblems = [
  { file: 'game.trd', line: 3, severity: 'warning', message: 'invalid line: if a=b' },
  { file: 'game.trd', line: 4, column: 9, severity: 'warning', message: 'unknown escape character: Q' },
  { file: 'my scripts/dice game.trd', line: 12, column: 1, severity: 'error', message: 'unknown escape character: %' },
  { file: 'my scripts/dice game.trd', line: 7, severity: 'error', message: 'invalid line:   IF a=b' },
  // The reported text may look like a report itself: the first one counts.
  { file: '/home/ada/x.trd', line: 2, severity: 'warning', message: 'invalid line: y.trd:3: warning: invalid line: z' },
  { file: 'game.trd', line: 8, severity: 'warning', message: 'invalid line: ENDIF\\r' },
  { file: 'game.trd', line: 9, severity: 'warning', message: 'invalid line: a\\x00b' },
  // A report without a column (an older translator's on a line with a tab).
  { file: 'game.trd', line: 10, severity: 'warning', message: 'unknown escape character: Q' },
  { file: 'game.trd', line: 11, severity: 'warning', message: 'invalid line: ' },
  { file: 'game.trd', line: 1, severity: 'warning', message: 'the line ends with a carriage return (Windows line ends?)' },
  // A failure of the whole run names no line.
  null,
  // A compiler's report in the same task belongs to the compiler's matcher.
  null,
];

function checkSample(match, samplePath) {
  assert.deepEqual(outputLines(fs.readFileSync(samplePath, 'utf8')).map(match), sampleProblems);
}

// What the translator must report on matcher/reports.trd; an escape's column
// is that of its @.
function expectedReports(script, severity) {
  return [
    { file: script, line: 2, column: 12, severity, message: 'unknown escape character: %' },
    { file: script, line: 3, severity, message: 'invalid line: if a=b' },
    // After a tab too: the column counts the file's bytes.
    { file: script, line: 4, column: 12, severity, message: 'unknown escape character: Q' },
    { file: script, line: 5, column: 11, severity, message: 'unknown escape character: Z' },
  ];
}

function checkTranslator(match, trundlet, scriptSource, workDir) {
  fs.rmSync(workDir, { recursive: true, force: true });
  fs.mkdirSync(path.join(workDir, 'my scripts'), { recursive: true });
  const script = 'my scripts/reports.trd';
  fs.copyFileSync(scriptSource, path.join(workDir, script));
  for (const [options, severity] of [[['--quiet'], 'warning'], [['--quiet', '--strict'], 'error']]) {
    const run = spawnSync(path.resolve(trundlet), [...options, script, 'out.cpp'], { cwd: workDir, encoding: 'utf8' });
    assert.ifError(run.error);
    const lines = outputLines(run.stderr);
    const context = `trundlet ${options.join(' ')} wrote on stderr:\n${run.stderr}`;
    assert.deepEqual(lines.filter((line) => match(line) === null), [], `unmatched lines; ${context}`);
    assert.deepEqual(lines.map(match), expectedReports(script, severity), context);
  }
}

const [mode, packageJson, ...rest] = process.argv.slice(2);
const match = loadMatcher(packageJson);
if (mode === 'sample') {
  checkSample(match, ...rest);
} else if (mode === 'translator') {
  checkTranslator(match, ...rest);
} else {
  throw new Error(`unknown mode ${mode}`);
}
console.log(`problem matcher: ${mode} as expected`);
