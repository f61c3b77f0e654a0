import { inflateSync } from 'fflate';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { deflateFile, type DeflateRequest } from './deflateJob';
import { exportStepName } from './exportTimeline';

type Behaviour = 'answers' | 'fails to load' | 'cannot start';

// A stand-in for the browser's workers: one that deflates as the real script
// does, one whose script never loads, or none at all.
function stubWorkers(behaviour: Behaviour) {
  const posted: DeflateRequest[] = [];
  class StubWorker {
    onmessage: ((event: { data: unknown }) => void) | null = null;
    onerror: ((event: { preventDefault(): void }) => void) | null = null;
    onmessageerror: (() => void) | null = null;
    constructor() {
      if (behaviour === 'cannot start') throw new Error('workers are not allowed here');
      if (behaviour === 'fails to load') {
        setTimeout(() => this.onerror?.({ preventDefault() {} }), 0);
      }
    }
    postMessage(request: DeflateRequest) {
      posted.push(request);
      if (behaviour === 'answers')
        setTimeout(() => this.onmessage?.({ data: deflateFile(request) }), 0);
    }
    terminate() {}
  }
  vi.stubGlobal('Worker', StubWorker);
  return posted;
}

const onPageRuns = () => performance.getEntriesByName(exportStepName('deflate-on-page')).length;

beforeEach(() => {
  vi.resetModules();
  performance.clearMeasures();
});

afterEach(() => vi.unstubAllGlobals());

test.each<[Behaviour, boolean]>([
  ['answers', true],
  ['fails to load', false],
  ['cannot start', false],
])('a worker that %s: every file is deflated all the same', async (behaviour, inWorkers) => {
  const posted = stubWorkers(behaviour);
  const { createDeflater } = await import('./deflatePool');
  const deflater = createDeflater();
  const texts = ['<p>One.</p>'.repeat(50), '', 'Ünïcödé — 日本語'];
  const entries = await Promise.all(
    texts.map((text, i) => deflater.deflate(`file-${i}`, new TextEncoder().encode(text))),
  );
  deflater.release();
  entries.forEach((entry, i) => {
    expect(entry.path).toBe(`file-${i}`);
    expect(entry.deflated).toBe(true);
    expect(new TextDecoder().decode(inflateSync(entry.data))).toBe(texts[i]);
    expect(entry.size).toBe(new TextEncoder().encode(texts[i]).length);
  });
  expect(onPageRuns() === 0).toBe(inWorkers);
  expect(posted.length).toBe(behaviour === 'cannot start' ? 0 : texts.length);
});
