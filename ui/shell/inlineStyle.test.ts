import { describe, expect, it } from 'vitest';
import { purifier } from './purifier';
import { safeInlineStyle } from './inlineStyle';

describe('safeInlineStyle', () => {
  it.each([
    'text-align: center;',
    'border: 1px solid #2D2A26; background: transparent; border-radius: 4px; padding: 12px;',
    'background-color: #ff0; color: inherit',
    "font-family:'Georgia', serif;font-size:18pt;text-align:center;",
    "font-family:'O\\27 Brien', serif",
    'width:48px;height:1px;background:rgba(0,0,0,0.15);margin:16px auto 0',
    'display:flex;align-items:center;justify-content:center;height:38px',
    'box-shadow:0 2px 12px rgba(0,0,0,0.15)',
  ])('keeps %j as written', (style) => {
    expect(safeInlineStyle(style)).toBe(style);
  });

  it.each([
    [
      'border: 1px solid red; background-image: url(http://example.test/y.png); padding: 12px;',
      'border: 1px solid red; padding: 12px',
    ],
    ['background: URL("http://example.test/y.png")', ''],
    ['background: u\\72l(http://example.test/y.png)', ''],
    ["background-image: image-set('http://example.test/y.png' 1x)", ''],
    ['background: -webkit-image-set(url(x) 1x); color: red', 'color: red'],
    ['width: expression(alert(1))', ''],
    ['color: var(--x); text-align: left', 'text-align: left'],
    ['color: red/**/; padding: 1px', 'padding: 1px'],
    ['border: 1px solid rgb(1,2,3) url(x)', ''],
    ['background-color: red; background-image: url(x)', 'background-color: red'],
    ["font-family: 'a;b'; background: url(x)", "font-family: 'a;b'"],
    ['padding: 1px !important', ''],
    ['@import url(x)', ''],
    ['background: transparent } body { background: url(x)', ''],
  ])('reduces %j to %j', (style, kept) => {
    expect(safeInlineStyle(style)).toBe(kept);
  });
});

describe('the page sanitiser', () => {
  it('keeps styles that load nothing and drops the rest, and the attribute when nothing is left', () => {
    const html =
      '<div class="callout-box" style="border: 1px solid red; background-image: url(http://example.test/y.png)">' +
      '<p style="text-align: center;">a</p><p style="background: url(http://example.test/z.png)">b</p></div>';
    expect(purifier.sanitize(html)).toBe(
      '<div class="callout-box" style="border: 1px solid red"><p style="text-align: center;">a</p><p>b</p></div>',
    );
  });
});
