import { describe, expect, it } from 'vitest';
import { isCssColour, readCssColour } from './cssColour';

describe('readCssColour', () => {
  it.each([
    '#abc',
    '#ABC',
    '#2D2A26',
    '#2d2a2680',
    'rgb(45, 42, 38)',
    'rgb(45 42 38)',
    'rgb(45 42 38 / 50%)',
    'rgba(0,0,0,0.15)',
    'RGBA(0, 0, 0, .5)',
    'hsl(120, 50%, 40%)',
    'hsl(120deg 50% 40%)',
    'hsla(120, 50%, 40%, 0.3)',
    'red',
    'Crimson',
    'rebeccapurple',
    'transparent',
  ])('keeps the colour %j as given', (value) => {
    expect(isCssColour(value)).toBe(true);
    expect(readCssColour(value, '#2D2A26')).toBe(value);
  });

  it.each([
    ['a second declaration', 'red; background-image: url(http://example.test/y.png)'],
    ['an address', 'url(http://example.test/y.png)'],
    ['an expression', 'expression(alert(1))'],
    ['a variable', 'var(--x)'],
    ['a semicolon', 'red;'],
    ['a closing brace', 'red } body { background: url(x) } a {'],
    ['a double quote', 'red" onload="x'],
    ['a single quote', "'red'"],
    ['a comment', 'red/**/'],
    ['a newline', 'red\nbackground: url(x)'],
    ['an address after a colour function', 'rgb(1,2,3) url(x)'],
    ['a word in a colour function', 'rgb(1, 2, var(--b))'],
    ['too few channels', 'rgb(1, 2)'],
    ['an over-long function', `rgb(${'1'.repeat(40)}, ${'2'.repeat(40)}, 3)`],
    ['an unknown name', 'reddish'],
    ['a name of the object prototype', 'constructor'],
    ['a four-digit hex', '#abcd'],
    ['a hex with other letters', '#ggg'],
    ['spaces around', ' red '],
    ['the keyword currentcolor', 'currentcolor'],
    ['the empty text', ''],
    ['null', null],
    ['a number', 12],
  ])('reads %s as the default', (_what, value) => {
    expect(isCssColour(value)).toBe(false);
    expect(readCssColour(value, '#2D2A26')).toBe('#2D2A26');
    expect(readCssColour(value, 'transparent')).toBe('transparent');
  });
});
