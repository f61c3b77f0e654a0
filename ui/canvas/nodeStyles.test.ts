import { describe, expect, test } from 'vitest';
import { framePalette, notePalette, rolePill, sceneCountLabel } from './nodeStyles';

describe('node styles', () => {
  test('unknown colours read as yellow notes and teal frames', () => {
    for (const unknown of ['plaid', 'constructor', 'toString', '', null, undefined]) {
      expect(notePalette(unknown)).toBe(notePalette('yellow'));
      expect(framePalette(unknown)).toBe(framePalette('teal'));
    }
    expect(notePalette('rose')).not.toBe(notePalette('yellow'));
    expect(framePalette('gold')).not.toBe(framePalette('teal'));
  });

  test('role pills: any case of a known role, one plain pill for the rest', () => {
    const colours = (role: string) => {
      const { background, text } = rolePill(role);
      return { background, text };
    };
    expect(colours('Protagonist')).toEqual(colours('protagonist'));
    expect(colours('Protagonist')).not.toEqual(colours('Minor'));
    expect(colours('constructor')).toEqual(colours('Minor'));
    expect(rolePill('love_interest').label).toBe('love interest');
  });

  test('scene counts', () => {
    expect([0, 1, 2].map(sceneCountLabel)).toEqual(['0 scenes', '1 scene', '2 scenes']);
  });
});
