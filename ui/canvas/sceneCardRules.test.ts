import { describe, expect, test } from 'vitest';
import {
  characterColor,
  moodColor,
  nextPerspective,
  perspectiveBadge,
  timeOfDayIcon,
} from './sceneCardRules';

describe('scene card rules', () => {
  test('character colours follow the id hash', () => {
    // "a" hashes to 97: 97 mod 6 = 1.
    expect(characterColor('a')).toBe('#7B5EA7');
    expect(characterColor('')).toBe('#C17F3E');
    // A long id wraps round 32 bits and still lands in the list.
    expect(characterColor('0f8fad5b-d9cb-469f-a165-70867728950e')).toMatch(/^#/);
  });

  test.each([
    ['Calm but eerie', '#3A7CA5'],
    ['TENSE', '#E85D5D'],
    ['darkness', '#B8A99A'],
    [null, '#B8A99A'],
  ])('mood %j', (mood, color) => {
    expect(moodColor(mood)).toBe(color);
  });

  test.each([
    ['noon', null],
    ['Midday', 'sun'],
    ['late night', 'moon'],
  ])('time %j', (time, icon) => {
    expect(timeOfDayIcon(time)).toBe(icon);
  });

  test('perspective badge and cycling', () => {
    expect(perspectiveBadge(['p1', 'p2'], 'p2')).toBe('3/3');
    expect(perspectiveBadge(['p1', 'p2'], null)).toBe('1/3');
    expect(nextPerspective(['p1', 'p2'], null)).toBe('p1');
    expect(nextPerspective(['p1', 'p2'], 'p1')).toBe('p2');
    expect(nextPerspective(['p1', 'p2'], 'p2')).toBeNull();
  });
});
