// The VS Code grammar against the annotated scripts in this folder:
//   node grammar_test.js VSCODE_TMGRAMMAR_TEST PACKAGE_JSON EXAMPLES_DIR
// examples/ holds annotated copies of the example scripts; each must still be
// its example once the annotations are taken out, so the two cannot drift.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const [tool, packageJson, examplesDir] = process.argv.slice(2);

// The test header and the assertion lines: "$", then "^" or "<-" (with
// optional spaces and "~" between), as the test runner reads them.
const annotation = /^\$ SYNTAX TEST |^\$\s*(\^|<~*-)/;

let drifted = false;
for (const name of fs.readdirSync(path.join(__dirname, 'examples'))) {
  const annotated = fs.readFileSync(path.join(__dirname, 'examples', name), 'utf8');
  const stripped = annotated.split('\n').filter((line) => !annotation.test(line)).join('\n');
  if (stripped !== fs.readFileSync(path.join(examplesDir, name), 'utf8')) {
    console.error(`examples/${name}: not the same script as ${path.join(examplesDir, name)}`);
    drifted = true;
  }
}

// The runner takes glob patterns: relative ones, so the source path needs no quoting.
const run = spawnSync(tool, ['--config', packageJson, '*.trd', 'examples/*.trd'], {
  cwd: __dirname,
  stdio: 'inherit',
});
if (run.error) throw run.error;
process.exit(drifted || run.status !== 0 ? 1 : 0);
