// The compiler's messages as the page shows them: each error at the script
// line that caused it. The output below is clang's own, from the page's
// compiler, for a script whose line 3 prints a pair (an error inside the
// prelude's PRINT) and whose line 4 gives an int a string.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { compilerDiagnostics } from '../src/compiler-messages.js';

const clang = `script.trd:4:5: error: cannot initialize a variable of type 'int' with an lvalue of type 'const char[2]'
    4 | int m="x";
      |     ^ ~~~
script.cpp:21:5: error: invalid operands to binary expression ('ostream' (aka 'basic_ostream<char>') and 'std::pair<int, int>')
   21 | cout<<output;
      | ~~~~^ ~~~~~~
script.trd:3:1: note: in instantiation of function template specialization 'PRINT<std::pair<int, int>>' requested here
    3 | PRINT(make_pair(n,n));
      | ^
/usr/include/c++/v1/__ostream/basic_ostream.h:349:55: note: candidate function template not viable: no known conversion from 'std::pair<int, int>' to 'char' for 2nd argument
2 errors generated.
`;

test('compiler messages go to the script lines that caused them', () => {
  assert.deepEqual(compilerDiagnostics(clang, 'script.trd'), [
    { line: 4, severity: 'error', message: "cannot initialize a variable of type 'int' with an lvalue of type 'const char[2]'" },
    { line: 3, severity: 'error',
      message: "invalid operands to binary expression ('ostream' (aka 'basic_ostream<char>') and 'std::pair<int, int>')" },
  ]);
});

test('a message that names no script line is kept, on no line', () => {
  const cases = [
    // The prelude's own, with no note after it.
    ['prelude.h:3:1: warning: something about the prelude\n',
     [{ line: 0, severity: 'warning', message: 'something about the prelude' }]],
    // The linker's.
    ['wasm-ld: error: script.o: undefined symbol: FOO()\nclang++: error: linker command failed\n',
     [{ line: 0, severity: 'error', message: 'script.o: undefined symbol: FOO()' }]],
    // Another script's name is not this script's.
    ['other.trd:2:1: error: x\n', [{ line: 0, severity: 'error', message: 'x' }]],
    ['', []],
  ];
  for (const [output, expected] of cases) assert.deepEqual(compilerDiagnostics(output, 'script.trd'), expected, output);
});
