import { describe, expect, it } from 'vitest';
import { modeFromQuery } from './modes';

describe('modeFromQuery', () => {
  it.each([
    ['plan', 'plan'],
    ['write', 'write'],
    ['finalize', 'finalize'],
    ['edit', 'write'],
    [null, 'plan'],
    ['', 'plan'],
    ['Write', 'plan'],
    ['stats', 'plan'],
  ])('%j opens %s', (value, mode) => {
    expect(modeFromQuery(value)).toBe(mode);
  });
});
