// The script language for the editor: highlighting by the VS Code grammar
// itself (bundled at build time), indentation by the formatter's depths.
import { HighlightStyle, StreamLanguage, indentService } from '@codemirror/language';
import { tags } from '@lezer/highlight';
import grammarJson from '../../editors/vscode/syntaxes/trundlet.tmLanguage.json';
import { Grammar } from './textmate.js';

const grammar = new Grammar(grammarJson);

// The grammar's scopes, most specific first, as the editor's token names.
const tokenOfScope = [
  ['invalid.', 'invalid'],
  ['comment.', 'comment'],
  ['constant.character.escape.', 'escape'],
  ['keyword.operator.', 'operator'],
  ['keyword.', 'keyword'],
  ['storage.type.', 'type'],
  ['entity.name.function.', 'function'],
  ['variable.parameter.', 'parameter'],
  ['variable.', 'variable'],
];

// The token for a character whose scopes are `scopes`: that of the innermost
// scope the editor shows, or none.
function tokenOf(scopes) {
  for (let at = scopes.length - 1; at >= 0; --at) {
    const found = tokenOfScope.find(([prefix]) => scopes[at].startsWith(prefix));
    if (found) return found[1];
  }
  return null;
}

function copy(state) {
  return { grammar: { stack: state.grammar.stack.slice(), line: state.grammar.line }, tokens: state.tokens };
}

const streamParser = {
  name: 'trundlet',
  startState: () => ({ grammar: grammar.initialState(), tokens: null }),
  copyState: copy,
  // An empty line is a line of the grammar too: between blocks it opens one.
  blankLine(state) {
    state.grammar = grammar.tokenizeLine('', state.grammar).state;
  },
  token(stream, state) {
    if (stream.sol() || !state.tokens) {
      const line = grammar.tokenizeLine(stream.string, state.grammar);
      state.grammar = line.state;
      state.tokens = line.scopes.map(tokenOf);
    }
    const token = state.tokens[stream.pos];
    do stream.next(); while (!stream.eol() && state.tokens[stream.pos] === token);
    return token;
  },
  tokenTable: {
    invalid: tags.invalid,
    comment: tags.lineComment,
    escape: tags.escape,
    operator: tags.definitionOperator,
    keyword: tags.controlKeyword,
    type: tags.typeName,
    function: tags.function(tags.variableName),
    parameter: tags.local(tags.variableName),
    variable: tags.variableName,
  },
};

export const trundletLanguage = StreamLanguage.define(streamParser);

export const trundletHighlight = HighlightStyle.define([
  { tag: tags.invalid, color: '#b00020', textDecoration: 'underline wavy #b00020' },
  { tag: tags.lineComment, color: '#6a737d', fontStyle: 'italic' },
  { tag: tags.escape, color: '#a626a4', fontWeight: 'bold' },
  { tag: tags.definitionOperator, color: '#0184bc' },
  { tag: tags.controlKeyword, color: '#7c3aed', fontWeight: 'bold' },
  { tag: tags.typeName, color: '#c18401' },
  { tag: tags.function(tags.variableName), color: '#4078f2' },
  { tag: tags.local(tags.variableName), color: '#986801' },
  { tag: tags.variableName, color: '#50a14f' },
]);

// A new line's indentation is the depth the formatter gives a line there,
// in tabs: `depths(text)` answers for every line of `text`. A new line with
// nothing on it yet is read as a comment, which stands at the depth of
// the lines around it.
export function formatterIndentation(depths) {
  return indentService.of((context, pos) => {
    const doc = context.state.doc;
    const line = doc.lineAt(pos);
    const rest = doc.sliceString(pos, line.to);
    const text = `${doc.sliceString(0, pos)}\n${rest.trim() ? '' : '$'}${doc.sliceString(pos)}`;
    const depth = depths(text)[line.number] ?? 0;
    return depth * context.unit;
  });
}
