// The two editors: the script, which the user writes, and the C++, which
// shows the translation; a highlight on the lines of one that belong to
// the line under the cursor in the other.
import { history, defaultKeymap, historyKeymap, indentWithTab } from '@codemirror/commands';
import { indentUnit, syntaxHighlighting } from '@codemirror/language';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { EditorState, StateEffect, StateField, RangeSetBuilder } from '@codemirror/state';
import {
  Decoration, EditorView, drawSelection, highlightActiveLineGutter, highlightSpecialChars, keymap,
  lineNumbers,
} from '@codemirror/view';
import { formatterIndentation, trundletHighlight, trundletLanguage } from './language.js';

// The lines (counted from 1) to mark as belonging to the other editor's cursor.
const setLinked = StateEffect.define();
const linkedLine = Decoration.line({ class: 'cm-linked' });
const linked = StateField.define({
  create: () => Decoration.none,
  update(marks, transaction) {
    marks = marks.map(transaction.changes);
    for (const effect of transaction.effects) {
      if (!effect.is(setLinked)) continue;
      const builder = new RangeSetBuilder();
      for (const number of effect.value) {
        if (number >= 1 && number <= transaction.state.doc.lines) {
          const line = transaction.state.doc.line(number);
          builder.add(line.from, line.from, linkedLine);
        }
      }
      marks = builder.finish();
    }
    return marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

// Marks `numbers` in `view`, and scrolls the first of them into sight.
export function link(view, numbers) {
  const effects = [setLinked.of(numbers)];
  const first = numbers.find((number) => number >= 1 && number <= view.state.doc.lines);
  if (first) effects.push(EditorView.scrollIntoView(view.state.doc.line(first).from, { y: 'nearest' }));
  view.dispatch({ effects });
}

function cursorLine(update) {
  return update.state.doc.lineAt(update.state.selection.main.head).number;
}

// The script's editor. Brackets and quotes are no pairs in this language,
// so nothing closes them; a new line is indented with tabs to the depth the
// formatter gives it. `changed()` follows each edit, `moved(line)` the cursor.
export function scriptEditor(parent, { depths, changed, moved }) {
  return new EditorView({
    parent,
    state: EditorState.create({
      extensions: [
        lineNumbers(), highlightActiveLineGutter(), highlightSpecialChars(), history(), drawSelection(),
        // Only a line feed ends a line: a carriage return stays a byte of
        // the script, as the translator reads it.
        EditorState.lineSeparator.of('\n'), EditorState.tabSize.of(4), indentUnit.of('\t'), formatterIndentation(depths),
        trundletLanguage, syntaxHighlighting(trundletHighlight), lintGutter(), linked,
        keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
        EditorView.updateListener.of((update) => {
          if (update.docChanged) changed();
          if (update.selectionSet && update.view.hasFocus) moved(cursorLine(update));
        }),
      ],
    }),
  });
}

// The C++ pane: read-only; `moved(line)` follows its cursor.
export function cppViewer(parent, { moved }) {
  return new EditorView({
    parent,
    state: EditorState.create({
      extensions: [
        lineNumbers(), highlightSpecialChars(), drawSelection(), EditorState.readOnly.of(true), linked,
        EditorState.lineSeparator.of('\n'), EditorState.tabSize.of(4),
        EditorView.updateListener.of((update) => {
          if (update.selectionSet && update.view.hasFocus) moved(cursorLine(update));
        }),
      ],
    }),
  });
}

export function replaceText(view, text) {
  if (view.state.doc.toString() === text) return;
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
}

// Puts `diagnostics` ([{line, from, to, message, severity}], columns as
// offsets in the line) under the script's text and in its gutter.
export function showDiagnostics(view, diagnostics) {
  const doc = view.state.doc;
  const marks = [];
  for (const diagnostic of diagnostics) {
    if (diagnostic.line < 1 || diagnostic.line > doc.lines) continue;
    const line = doc.line(diagnostic.line);
    const from = line.from + Math.min(diagnostic.from ?? 0, line.length);
    const to = diagnostic.to === undefined ? line.to : line.from + Math.min(diagnostic.to, line.length);
    marks.push({ from, to: Math.max(to, from), severity: diagnostic.severity === 'note' ? 'info' : diagnostic.severity,
                 message: diagnostic.message });
  }
  view.dispatch(setDiagnostics(view.state, marks));
}
