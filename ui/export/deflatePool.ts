// Deflates ZIP entries in a few workers beside the page, so the page can go on
// building the next file meanwhile. The workers are started ahead of the export
// (when the author picks the format) and stay a while after it, since a worker
// started in the middle of an export would wait for its script behind the page's
// own work. Where a worker cannot be started or fails (a host without workers, a
// script that does not load), the page deflates the file itself: the archive is
// the same either way, only slower.
import { deflateFile, type DeflateAnswer } from './deflateJob';
import { timedStepSync } from './exportTimeline';
import type { ZipEntry } from './zipArchive';

export interface Deflater {
  /** The entry for the bytes, deflated. The bytes are copied, never taken. */
  deflate(path: string, bytes: Uint8Array): Promise<ZipEntry>;
  /** Ends this export's use of the workers; they stop after a while unused. */
  release(): void;
}

interface Job {
  bytes: Uint8Array;
  worker: Worker;
  resolve: (answer: DeflateAnswer) => void;
}

// Two keep up with the page, which builds the files one at a time; more would
// only take processor time from it and from the other programs.
const MAX_WORKERS = 2;
// Long enough for an author who exports, looks and exports again.
const IDLE_MS = 60_000;

const workers: Worker[] = [];
const jobs = new Map<number, Job>();
let nextId = 1;
let turn = 0;
let users = 0;
let idleTimer: ReturnType<typeof setTimeout> | null = null;

function onPage(bytes: Uint8Array): DeflateAnswer {
  return timedStepSync('deflate-on-page', () => deflateFile({ id: 0, bytes }));
}

// A failed worker is dropped, and the page does the jobs it still held.
function drop(worker: Worker) {
  worker.terminate();
  const index = workers.indexOf(worker);
  if (index >= 0) workers.splice(index, 1);
  for (const [id, job] of jobs) {
    if (job.worker !== worker) continue;
    jobs.delete(id);
    job.resolve(onPage(job.bytes));
  }
}

function startWorker(): Worker | null {
  if (typeof Worker === 'undefined') return null;
  try {
    return new Worker(new URL('./deflateWorker.ts', import.meta.url), { type: 'module' });
  } catch {
    return null;
  }
}

function stopWhenIdle() {
  if (idleTimer) clearTimeout(idleTimer);
  idleTimer = setTimeout(() => {
    idleTimer = null;
    if (users === 0) for (const worker of [...workers]) drop(worker);
  }, IDLE_MS);
}

/** Starts the workers, unless they run already, so the next export finds them ready. */
export function warmDeflater(): void {
  const count = Math.max(1, Math.min(MAX_WORKERS, (navigator.hardwareConcurrency || 2) - 1));
  while (workers.length < count) {
    const worker = startWorker();
    if (!worker) break;
    worker.onmessage = (event: MessageEvent<DeflateAnswer>) => {
      const job = jobs.get(event.data.id);
      jobs.delete(event.data.id);
      job?.resolve(event.data);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      drop(worker);
    };
    worker.onmessageerror = () => drop(worker);
    workers.push(worker);
  }
  if (users === 0) stopWhenIdle();
}

/** A deflater for one export; release it when the export is done. */
export function createDeflater(): Deflater {
  warmDeflater();
  users += 1;
  let released = false;
  return {
    async deflate(path, bytes) {
      const answer =
        workers.length === 0
          ? onPage(bytes)
          : await new Promise<DeflateAnswer>((resolve) => {
              const id = nextId++;
              const worker = workers[turn++ % workers.length];
              jobs.set(id, { bytes, worker, resolve });
              worker.postMessage({ id, bytes });
            });
      return { path, data: answer.data, deflated: true, crc: answer.crc, size: answer.size };
    },
    release() {
      if (released) return;
      released = true;
      users -= 1;
      if (users === 0) stopWhenIdle();
    },
  };
}
