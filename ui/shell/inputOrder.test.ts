import { afterEach, expect, it, vi } from 'vitest';

afterEach(() => {
  vi.useRealTimers();
  vi.resetModules();
  delete window.webkit;
  delete window.vesprelInputHeld;
});

// A fresh module on a window whose shell listens, answering what it was told.
async function reporting() {
  const told: string[] = [];
  window.webkit = { messageHandlers: { vesprelInput: { postMessage: (lane) => told.push(lane) } } };
  const order = await import('./inputOrder');
  order.installInputReports(window);
  return { told, ...order };
}

const key = () => document.body.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true }));
const letGo = (pointerType: string) => {
  const up = new MouseEvent('pointerup', { bubbles: true });
  Object.defineProperty(up, 'pointerType', { value: pointerType });
  document.body.dispatchEvent(up);
};

it('reports each key and each mouse button let go, even when a handler stops the event', async () => {
  const { told } = await reporting();
  const stop = (e: Event) => e.stopPropagation();
  document.body.addEventListener('keydown', stop);
  key();
  letGo('mouse');
  letGo('touch');
  key();
  document.body.removeEventListener('keydown', stop);
  expect(told).toEqual(['key', 'pointer', 'key']);
});

it('reports keys held for an editor on its way only once it has them, and says it is still there meanwhile', async () => {
  vi.useFakeTimers();
  const { told, holdKeyReports } = await reporting();
  const end = holdKeyReports();
  key();
  key();
  letGo('mouse');
  vi.advanceTimersByTime(600);
  expect(told).toEqual(['pointer', 'wait']);
  end();
  end();
  key();
  expect(told).toEqual(['pointer', 'wait', 'key', 'key', 'key']);
  vi.advanceTimersByTime(2000);
  expect(told.filter((lane) => lane === 'wait')).toHaveLength(1);
});

it('lets held reports go after a while when the editor never comes', async () => {
  vi.useFakeTimers();
  const { told, holdKeyReports } = await reporting();
  holdKeyReports();
  key();
  vi.advanceTimersByTime(10_000);
  expect(told.filter((lane) => lane === 'key')).toEqual(['key']);
});

it('answers the shell whether keys are held back, from the first hold to the last end', async () => {
  const { holdKeyReports } = await reporting();
  expect(window.vesprelInputHeld?.()).toBe(false);
  const endFirst = holdKeyReports();
  const endSecond = holdKeyReports();
  endFirst();
  expect(window.vesprelInputHeld?.()).toBe(true);
  endSecond();
  expect(window.vesprelInputHeld?.()).toBe(false);
});

it('does nothing in a browser, with no shell to tell', async () => {
  const order = await import('./inputOrder');
  order.installInputReports(window);
  expect(() => {
    const end = order.holdKeyReports();
    key();
    end();
  }).not.toThrow();
});
