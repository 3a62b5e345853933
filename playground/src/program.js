// Compiling and running the script's C++: the compiler in one worker, kept
// for the next Run; the program in a worker of its own for each Run, which
// Stop and the limits end.

// How long a program may run, not counting the time it waits for input.
export const timeLimitSeconds = 30;
// The most memory a program may grow to, set when it is linked.
export const memoryLimitBytes = 256 * 1024 * 1024;
// The most output a run shows; past it the program is stopped.
export const outputLimitBytes = 1024 * 1024;

// What WebAssembly needs besides the generated C++'s own flags: the target,
// no exceptions (the sysroot has no unwinder), and loops taken as written:
// clang at -O2 takes a loop without an exit and without effects for one
// that ends, and makes it a trap, where GCC, the usual native compiler, runs it.
const compileOnlyWasm = ['--target=wasm32-wasip1', '-fno-exceptions', '-fno-finite-loops'];
const linkFlags = ['-Wl,--stack-first', '-Wl,-z,stack-size=8388608', `-Wl,--max-memory=${memoryLimitBytes}`];

export class Program {
  // `events`: output(fd, text), typed(text), notice(text), status(text),
  // diagnostics(text of the compiler's messages), finished().
  // `seconds`: the time limit, when not the usual one.
  constructor(events, seconds = timeLimitSeconds) {
    this.events = events;
    this.seconds = seconds;
    this.compiler = null;
    this.jobs = 0;
    this.run = null;  // the run under way: {worker, id, ...}
  }

  get busy() {
    return this.run !== null;
  }

  // Compiles `form` (the translation with its directives, its bytes as they are) with `flags` and
  // the prelude's parts, then runs it.
  async start(form, prelude, flags) {
    this.stop(null);
    const id = ++this.jobs;
    const run = { id, worker: null, output: 0, running: 0, since: 0, timer: 0 };
    this.run = run;
    this.events.status('compiling…');
    const compiled = await this.compile({
      id, cpp: form.bytes, prelude: prelude.text, declarations: prelude.declarations,
      compileFlags: [...flags, ...compileOnlyWasm], linkFlags,
    });
    if (this.run !== run) return;
    this.events.diagnostics(compiled.messages);
    if (!compiled.program) {
      this.events.output(2, compiled.messages);  // the compiler's own words, with its marks under the C++
      this.finish(run, 'did not compile');
      return;
    }
    this.execute(run, compiled.program);
  }

  compile(job) {
    if (!this.compiler) {
      this.compiler = new Worker(new URL('clang/worker.js', import.meta.url), { type: 'module' });
      this.compiler.onmessage = ({ data }) => this.fromCompiler(data);
      this.compiler.onerror = (event) => this.compilerFailed(`the compiler failed: ${event.message}`);
      this.waiting = new Map();
    }
    return new Promise((resolve) => {
      this.waiting.set(job.id, resolve);
      this.compiler.postMessage(job);
    });
  }

  // A compiler that failed is not used again: the compiles it owed end
  // with its message, and the next Run starts a new one.
  compilerFailed(messages) {
    this.compiler.terminate();
    this.compiler = null;
    for (const [id, resolve] of this.waiting) resolve({ type: 'compiled', id, program: null, messages });
    this.waiting.clear();
  }

  fromCompiler(data) {
    if (data.type === 'progress' && this.run) {
      this.events.status(`fetching the compiler… ${data.percent}%`);
    } else if (data.type === 'fetched' && this.run) {
      this.events.status('compiling…');
    } else if (data.type === 'compiled') {
      const resolve = this.waiting.get(data.id);
      this.waiting.delete(data.id);
      resolve?.(data);
    }
  }

  execute(run, program) {
    run.worker = new Worker(new URL('run-worker.js', import.meta.url), { type: 'module' });
    run.decoders = [null, new TextDecoder(), new TextDecoder()];
    run.worker.onmessage = ({ data }) => this.fromProgram(run, data);
    run.worker.onerror = (event) => this.finish(run, `the program's worker failed: ${event.message}`);
    run.worker.postMessage({ type: 'start', program }, [program.buffer]);
  }

  fromProgram(run, data) {
    if (this.run !== run) return;
    if (data.type === 'output') {
      run.output += data.bytes.length;
      this.events.output(data.fd, run.decoders[data.fd].decode(data.bytes, { stream: true }));
      if (run.output > outputLimitBytes) this.finish(run, `stopped: more than ${outputLimitBytes / 1048576} MiB of output`);
    } else if (data.type === 'running') {
      this.events.status('running');
      this.clock(run, true);
    } else if (data.type === 'waiting') {
      this.events.status('waiting for input');
      this.clock(run, false);
    } else if (data.type === 'exit') {
      this.finish(run, `exit status ${data.code}`);
    } else if (data.type === 'crash') {
      this.finish(run, data.outOfMemory
        ? `stopped: the program ran out of its ${memoryLimitBytes / 1048576} MiB of memory`
        : `the program crashed: ${data.message}`);
    }
  }

  // Counts the time the program runs; waiting for input stops the count.
  clock(run, going) {
    clearTimeout(run.timer);
    if (run.since) run.running += performance.now() - run.since;
    run.since = going ? performance.now() : 0;
    if (going) {
      const left = this.seconds * 1000 - run.running;
      run.timer = setTimeout(() => this.finish(run, `stopped: the program ran for more than ${this.seconds} s`), left);
    }
  }

  // A line typed, its line feed included.
  send(text) {
    if (!this.run?.worker) return false;
    this.run.worker.postMessage({ type: 'line', text });
    return true;
  }

  endInput() {
    this.run?.worker?.postMessage({ type: 'eof' });
  }

  // Ends the run under way, with `why` shown as its end.
  stop(why = 'stopped') {
    if (this.run) this.finish(this.run, why);
  }

  finish(run, why) {
    if (this.run !== run) return;
    clearTimeout(run.timer);
    run.worker?.terminate();
    this.run = null;
    // A compile under way finishes for nothing: its worker is kept for the next Run.
    if (why !== null) this.events.status(why);
    this.events.finished();
  }
}
