// The editors' TextMate grammar read as the editors read it: rules that
// match within a line, rules that begin and end a region across lines,
// captures with their own patterns, and includes from the repository. The
// playground highlights with the VS Code grammar itself, so that the two
// cannot tell a line apart differently. Only what that grammar uses is here.

// Oniguruma's "\A" (the start of the document) has no JavaScript form: a
// pattern that holds it matches only at the start of the first line.
const startOfDocument = /\\A/g;

function compile(source) {
  if (source === undefined) return null;
  const atStart = source.match(startOfDocument) !== null;
  const pattern = atStart ? source.replace(startOfDocument, '(?<![\\s\\S])') : source;
  // "m": "$" matches before the line feed that every line is given, as in Oniguruma.
  return { regex: new RegExp(pattern, 'dgm'), atStart };
}

// The first match in `text` from `from` on. Nothing starts after the line
// feed that ends a line: with "m", "^" would match there.
function exec(compiled, text, from, firstLine) {
  if (!compiled || (compiled.atStart && !firstLine)) return null;
  compiled.regex.lastIndex = from;
  const found = compiled.regex.exec(text);
  return found && (found.index < text.length || !text.endsWith('\n')) ? found : null;
}

// Appends `name` to the scopes of the characters from `start` to `stop`.
function name(scopes, start, stop, scope) {
  if (!scope) return;
  for (let at = start; at < stop; ++at) scopes[at].push(scope);
}

export class Grammar {
  constructor(raw) {
    this.raw = raw;
    this.scopeName = raw.scopeName;
    this.rules = new Map();
    this.lists = new Map();
  }

  // Where a document starts: in no region.
  initialState() {
    return { stack: [], line: 0 };
  }

  // The scopes of each character of `text` (one line without its line feed)
  // after the lines that left `state`, outermost first; and the state for
  // the line after it.
  tokenizeLine(text, state) {
    const line = text + '\n';
    const stack = state.stack.slice();
    const firstLine = state.line === 0;
    const scopes = Array.from({ length: line.length }, () => []);
    let at = 0;
    while (at < line.length) {
      const region = stack.length ? stack[stack.length - 1] : null;
      let best = region ? { rule: region, found: exec(region.end, line, at, firstLine), ends: true } : null;
      if (best && !best.found) best = null;
      for (const rule of this.patterns(region ? region.raw.patterns : this.raw.patterns)) {
        const found = exec(rule.match ?? rule.begin, line, at, firstLine);
        if (found && (!best || found.index < best.found.index)) best = { rule, found, ends: false };
      }
      if (!best) break;
      const { rule, found, ends } = best;
      const outer = this.regionScopes(stack);
      for (let c = at; c < found.index; ++c) scopes[c] = outer.slice();
      const stop = found.index + found[0].length;
      for (let c = found.index; c < stop; ++c) scopes[c] = outer.slice();
      if (ends) {
        this.captures(scopes, found, rule.endCaptures, line, firstLine);
        stack.pop();
      } else {
        name(scopes, found.index, stop, rule.raw.name);
        this.captures(scopes, found, rule.begin ? rule.beginCaptures : rule.captures, line, firstLine);
        if (rule.begin) stack.push(rule);
      }
      // A match of nothing that opens or closes nothing moves on by a character.
      if (stop > at || rule.begin || ends) {
        at = stop;
      } else {
        scopes[at] = outer.slice();
        at += 1;
      }
    }
    const rest = this.regionScopes(stack);
    for (let c = at; c < line.length; ++c) scopes[c] = rest.slice();
    return { scopes: scopes.slice(0, text.length), state: { stack, line: state.line + 1 } };
  }

  regionScopes(stack) {
    return stack.map((rule) => rule.raw.name).filter(Boolean);
  }

  // Names each captured group and runs the group's own patterns over it.
  captures(scopes, found, captures, line, firstLine) {
    if (!captures) return;
    for (let group = 0; group < found.length; ++group) {
      const capture = captures[group];
      const range = found.indices[group];
      if (!capture || !range) continue;
      name(scopes, range[0], range[1], capture.name);
      if (capture.patterns) this.within(scopes, line.slice(0, range[1]), range[0], capture.patterns, firstLine);
    }
  }

  // The patterns `raw` applied over `text` from `from` to its end, as they
  // are within a capture: the first match from each position wins.
  within(scopes, text, from, raw, firstLine) {
    const rules = this.patterns(raw);
    let at = from;
    while (at < text.length) {
      let best = null;
      for (const rule of rules) {
        const found = exec(rule.match ?? rule.begin, text, at, firstLine);
        if (found && (!best || found.index < best.found.index)) best = { rule, found };
      }
      if (!best) return;
      const { rule, found } = best;
      const stop = found.index + found[0].length;
      name(scopes, found.index, stop, rule.raw.name);
      this.captures(scopes, found, rule.begin ? rule.beginCaptures : rule.captures, text, firstLine);
      at = stop > at ? stop : at + 1;
    }
  }

  // The rules of a list of raw patterns, each include replaced by what it names.
  patterns(raw) {
    if (!raw) return [];
    if (this.lists.has(raw)) return this.lists.get(raw);
    const rules = [];
    for (const entry of raw) {
      if (!entry.include) {
        rules.push(this.rule(entry));
        continue;
      }
      const target = entry.include === '$self' ? this.raw : this.raw.repository[entry.include.slice(1)];
      if (target.match || target.begin) rules.push(this.rule(target));
      else rules.push(...this.patterns(target.patterns));
    }
    this.lists.set(raw, rules);
    return rules;
  }

  rule(raw) {
    if (!this.rules.has(raw)) {
      const capturesOf = (list) => list && Object.fromEntries(Object.entries(list));
      this.rules.set(raw, {
        raw,
        match: compile(raw.match),
        begin: compile(raw.begin),
        end: compile(raw.end),
        captures: capturesOf(raw.captures),
        beginCaptures: capturesOf(raw.beginCaptures ?? raw.captures),
        endCaptures: capturesOf(raw.endCaptures ?? raw.captures),
      });
    }
    return this.rules.get(raw);
  }
}
