import { afterEach, describe, expect, it, vi } from 'vitest';
import { generateUuid } from './generateUuid';

const shape = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe('generateUuid', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('answers version-4 texts from the platform', () => {
    expect(generateUuid()).toMatch(shape);
  });

  it('fills the template itself when the platform has no UUID maker', () => {
    vi.stubGlobal('crypto', { getRandomValues: globalThis.crypto.getRandomValues.bind(crypto) });
    const made = new Set(Array.from({ length: 200 }, generateUuid));
    expect(made.size).toBe(200);
    for (const id of made) expect(id).toMatch(shape);
  });

  it('falls back to the ordinary random source when there is no crypto at all', () => {
    vi.stubGlobal('crypto', undefined);
    for (let i = 0; i < 50; i++) expect(generateUuid()).toMatch(shape);
  });
});
