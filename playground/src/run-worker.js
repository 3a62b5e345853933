// A compiled program run in a worker under a WASI shim. Standard input
// waits for the user: reading it and sleeping are imports that suspend the
// program (JavaScript Promise Integration) until a line arrives or the time
// has passed, so a program reads line by line as at a terminal.
import { ConsoleStdout, WASI, WASIProcExit, wasi as defs } from '@bjorn3/browser_wasi_shim';

const encoder = new TextEncoder();

// What the program's operator new throws when its memory is at the limit.
class OutOfMemory extends Error {}
let pending = new Uint8Array(0);  // typed bytes the program has not read yet
let ended = false;                // standard input has ended
let wake = null;                  // resolves the read that waits for input

// Output goes to the page in batches: at most every 30 ms while the program
// computes, and at once before it waits.
const batch = { fd: 0, parts: [], size: 0, since: 0 };

function flush() {
  if (batch.parts.length === 0) return;
  const bytes = new Uint8Array(batch.size);
  let at = 0;
  for (const part of batch.parts) {
    bytes.set(part, at);
    at += part.length;
  }
  self.postMessage({ type: 'output', fd: batch.fd, bytes }, [bytes.buffer]);
  batch.parts = [];
  batch.size = 0;
}

function write(fd, data) {
  if (batch.fd !== fd) flush();
  if (batch.parts.length === 0) batch.since = performance.now();
  batch.fd = fd;
  batch.parts.push(data);
  batch.size += data.length;
  if (batch.size >= 1 << 16 || performance.now() - batch.since > 30) flush();
}

function nextInput() {
  flush();
  self.postMessage({ type: 'waiting' });
  return new Promise((resolve) => {
    wake = resolve;
  });
}

// fd_read for standard input: what has been typed, or, when nothing has,
// the next line once it comes; 0 bytes once input has ended.
async function readInput(memory, iovs, count, readPointer) {
  while (pending.length === 0 && !ended) await nextInput();
  const view = new DataView(memory.buffer);
  const bytes = new Uint8Array(memory.buffer);
  let read = 0;
  for (let i = 0; i < count && pending.length > 0; ++i) {
    const iov = defs.Iovec.read_bytes(view, iovs + 8 * i);
    const take = Math.min(iov.buf_len, pending.length);
    bytes.set(pending.subarray(0, take), iov.buf);
    pending = pending.subarray(take);
    read += take;
  }
  view.setUint32(readPointer, read, true);
  return defs.ERRNO_SUCCESS;
}

// poll_oneoff for a single clock, as sleep() asks: the program waits
// without holding the worker.
async function sleepFor(memory, subscriptions, events, count, eventCount, shim) {
  const view = new DataView(memory.buffer);
  const subscription = count === 1 ? defs.Subscription.read_bytes(view, subscriptions) : null;
  if (!subscription || subscription.eventtype !== defs.EVENTTYPE_CLOCK) {
    return shim(subscriptions, events, count, eventCount);
  }
  const absolute = (subscription.flags & defs.SUBCLOCKFLAGS_SUBSCRIPTION_CLOCK_ABSTIME) !== 0;
  const now = subscription.clockid === defs.CLOCKID_REALTIME ? BigInt(Date.now()) * 1000000n
                                                             : BigInt(Math.round(performance.now() * 1e6));
  const wait = absolute ? subscription.timeout - now : subscription.timeout;
  flush();
  if (wait > 0n) await new Promise((resolve) => setTimeout(resolve, Number(wait / 1000000n)));
  new defs.Event(subscription.userdata, defs.ERRNO_SUCCESS, subscription.eventtype)
    .write_bytes(new DataView(memory.buffer), events);
  new DataView(memory.buffer).setUint32(eventCount, 1, true);
  return defs.ERRNO_SUCCESS;
}

async function run(program) {
  const out = new ConsoleStdout((data) => write(1, data));
  const err = new ConsoleStdout((data) => write(2, data));
  const shim = new WASI(['program'], [], [new ConsoleStdout(() => {}), out, err]);
  let memory = null;
  const imports = {
    ...shim.wasiImport,
    fd_read: new WebAssembly.Suspending((fd, iovs, count, readPointer) =>
      fd === 0 ? readInput(memory, iovs, count, readPointer) : shim.wasiImport.fd_read(fd, iovs, count, readPointer)),
    poll_oneoff: new WebAssembly.Suspending((subscriptions, events, count, eventCount) =>
      sleepFor(memory, subscriptions, events, count, eventCount, shim.wasiImport.poll_oneoff)),
  };
  const playground = { out_of_memory: () => { throw new OutOfMemory(); } };
  const { instance } = await WebAssembly.instantiate(program,
    { wasi_snapshot_preview1: imports, trundlet_playground: playground });
  memory = instance.exports.memory;
  shim.inst = instance;
  const start = WebAssembly.promising(instance.exports._start);
  self.postMessage({ type: 'running' });
  try {
    await start();
    flush();
    self.postMessage({ type: 'exit', code: 0 });
  } catch (error) {
    flush();
    if (error instanceof WASIProcExit) {
      self.postMessage({ type: 'exit', code: error.code });
    } else {
      self.postMessage({ type: 'crash', message: String(error?.message ?? error), outOfMemory: error instanceof OutOfMemory });
    }
  }
}

self.onmessage = ({ data }) => {
  if (data.type === 'start') {
    run(data.program).catch((error) =>
      self.postMessage({ type: 'crash', message: String(error?.message ?? error), outOfMemory: false }));
    return;
  }
  if (data.type === 'line') {
    const line = encoder.encode(data.text);
    const joined = new Uint8Array(pending.length + line.length);
    joined.set(pending);
    joined.set(line, pending.length);
    pending = joined;
  } else if (data.type === 'eof') {
    ended = true;
  }
  if (wake) {
    self.postMessage({ type: 'running' });
    const resume = wake;
    wake = null;
    resume();
  }
};
