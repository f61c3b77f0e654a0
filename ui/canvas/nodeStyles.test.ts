import { describe, expect, test } from 'vitest';
import { framePalette, notePalette, rolePill, sceneCountLabel } from './nodeStyles';

describe('node styles', () => {
  test('unknown colours read as yellow notes and teal frames', () => {
    expect(notePalette('plaid').background).toBe('#FDF6E3');
    expect(notePalette('constructor').background).toBe('#FDF6E3');
    expect(notePalette('rose').accent).toBe('#C17070');
    expect(framePalette('neon').text).toBe('#2B4C5E');
  });

  test('role pills', () => {
    expect(rolePill('love_interest')).toEqual({
      background: '#FB718533',
      text: '#E11D48',
      label: 'love interest',
    });
    expect(rolePill('Minor').background).toBe('#FFFFFF26');
    expect(rolePill('Protagonist').text).toBe('#B45309');
  });

  test('scene counts', () => {
    expect([0, 1, 2].map(sceneCountLabel)).toEqual(['0 scenes', '1 scene', '2 scenes']);
  });
});
