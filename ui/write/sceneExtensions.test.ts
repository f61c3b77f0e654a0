import { Editor } from '@tiptap/core';
import { afterEach, describe, expect, it } from 'vitest';
import { sceneExtensions } from './sceneExtensions';

const editors: Editor[] = [];
function open(content: string): Editor {
  const editor = new Editor({ extensions: sceneExtensions(), content });
  editors.push(editor);
  return editor;
}
afterEach(() => {
  while (editors.length) editors.pop()?.destroy();
});

const withoutStyle = (html: string) => html.replace(/ style="[^"]*"/g, '');
const pageBreak =
  '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>';
const callout = (inner: string, border = '#2D2A26', bg = 'transparent', radius = 4) =>
  `<div data-border-color="${border}" data-background-color="${bg}" data-border-radius="${radius}" data-callout="true" class="callout-box" style="border: 1px solid ${border}; background: ${bg}; border-radius: ${radius}px; padding: 12px;">${inner}</div>`;

describe('scene HTML read back and written', () => {
  it.each([
    ['an empty document', '', '<p></p>'],
    ['plain paragraphs', '<p>One</p><p>Two</p>', '<p>One</p><p>Two</p>'],
    [
      'b, i, del as their marks',
      '<p><b>a</b> <i>b</i> <del>c</del> <strike>d</strike></p>',
      '<p><strong>a</strong> <em>b</em> <s>c</s> <s>d</s></p>',
    ],
    ['h4 as a paragraph', '<h4>Deep</h4>', '<p>Deep</p>'],
    [
      'alignment',
      '<h2 style="text-align: center">T</h2>',
      '<h2 style="text-align: center;">T</h2>',
    ],
    [
      'any div with data-page-break',
      '<p>a</p><div data-page-break="x"></div><p>b</p>',
      `<p>a</p>${pageBreak}<p>b</p>`,
    ],
    [
      'a callout radius 0 and no colours',
      '<div data-callout="1" data-border-radius="0"><p>x</p></div><p></p>',
      `${callout('<p>x</p>')}<p></p>`,
    ],
    [
      'a callout keeps its colours',
      `${callout('<p>x</p>', '#ff0000', '#eeeeee', 9)}<p></p>`,
      `${callout('<p>x</p>', '#ff0000', '#eeeeee', 9)}<p></p>`,
    ],
    [
      'a footnote marker',
      '<p>a<sup data-footnote-id="fn-1-abc">ignored</sup></p>',
      '<p>a<sup data-footnote-id="fn-1-abc" data-footnote-text="" class="footnote-marker"></sup></p>',
    ],
    [
      'a footnote with its text',
      '<p>a<sup data-footnote-id="fn-1-abc" data-footnote-text="Said &quot;so&quot; &amp; more">1</sup>b</p>',
      '<p>a<sup data-footnote-id="fn-1-abc" data-footnote-text="Said &quot;so&quot; &amp; more" class="footnote-marker"></sup>b</p>',
    ],
    ['a plain sup is text', '<p>a<sup>2</sup></p>', '<p>a2</p>'],
    [
      'a list start',
      '<ol start="3"><li><p>x</p></li></ol>',
      '<ol start="3"><li><p>x</p></li></ol>',
    ],
    [
      'a link',
      '<p><a href="https://example.org">x</a></p>',
      '<p><a target="_blank" rel="noopener noreferrer nofollow" href="https://example.org">x</a></p>',
    ],
    [
      'a coloured highlight',
      '<p><mark data-color="#ff0">x</mark></p>',
      '<p><mark data-color="#ff0" style="background-color: #ff0; color: inherit;">x</mark></p>',
    ],
    [
      'a highlight colour that is not a colour as a bare highlight',
      '<p><mark data-color="red; background-image: url(http://example.test/y.png)">x</mark> <mark data-color="var(--x)">y</mark></p>',
      '<p><mark>x</mark> <mark>y</mark></p>',
    ],
  ])('%s', (_name, stored, written) => {
    // jsdom rewrites style attributes set through the CSS object model (colours to
    // rgb, shorthands reordered); the callout writes its own style text as given,
    // and the other styles are checked in the browser.
    const html = open(stored).getHTML();
    expect(withoutStyle(html)).toBe(withoutStyle(written));
    if (written.includes('callout-box')) expect(html).toBe(written);
  });
});

describe('callout colours that are not colours', () => {
  it.each([
    ['red; background-image: url(http://example.test/y.png)', 'url(http://example.test/z.png)'],
    ['url(http://example.test/y.png)', 'expression(alert(1))'],
    ['var(--x)', 'rgb(1,2,3) url(x)'],
    ['#2D2A26" onmouseover="x', 'red } body { background: url(x) } a {'],
  ])('read %j and %j as the defaults, in the style and the data attributes', (border, bg) => {
    const stored = `<div data-callout="true" data-border-color="${border.replaceAll('"', '&quot;')}" data-background-color="${bg}" style="background: url(http://example.test/w.png)"><p>x</p></div><p></p>`;
    const html = open(stored).getHTML();
    expect(html).toBe(`${callout('<p>x</p>')}<p></p>`);
    expect(html).not.toContain('url(');
  });
});

describe('own commands', () => {
  it('inserts a footnote with a new id and its text', () => {
    const editor = open('<p>ab</p>');
    editor.commands.setTextSelection(2);
    editor.commands.insertFootnote({ text: 'See "here" & there' });
    expect(editor.getHTML()).toMatch(
      /^<p>a<sup data-footnote-id="fn-\d+-[0-9a-z]{1,7}" data-footnote-text="See &quot;here&quot; &amp; there" class="footnote-marker"><\/sup>b<\/p>$/,
    );
  });

  it('inserts a page break and wraps and unwraps a callout box', () => {
    const editor = open('<p>one</p>');
    editor.commands.setTextSelection(2);
    editor.commands.toggleCalloutBox();
    expect(editor.getHTML()).toBe(`${callout('<p>one</p>')}<p></p>`);
    editor.commands.setTextSelection(3);
    editor.commands.toggleCalloutBox();
    expect(editor.getHTML()).toBe('<p>one</p><p></p>');
    editor.commands.setTextSelection(4);
    editor.commands.setPageBreak();
    editor.commands.insertContent('next');
    expect(editor.getHTML()).toBe(`<p>one</p>${pageBreak}<p>next</p>`);
    editor.commands.setTextSelection(3);
    editor.commands.setPageBreak();
    editor.commands.insertContent('x');
    expect(editor.getHTML()).toBe(`<p>on</p>${pageBreak}<p>xe</p>${pageBreak}<p>next</p>`);
  });

  it('ends with an empty paragraph once a list becomes the last block', () => {
    const editor = open('<p>item</p>');
    editor.commands.setTextSelection(2);
    editor.commands.toggleBulletList();
    expect(editor.getHTML()).toBe('<ul><li><p>item</p></li></ul><p></p>');
  });
});

describe('pasted blocks keep their words apart', () => {
  const em = '\u2003';
  it.each([
    [
      'a table of plain cells, a paragraph per row',
      '<table><tr><td>Tide</td><td>Hour</td><td>Height</td></tr><tr><td>Low</td><td>2:15</td><td>0.4 m</td></tr><tr><td>High</td><td>8:30</td><td>4.1 m</td></tr></table>',
      `<p>Tide${em}Hour${em}Height</p><p>Low${em}2:15${em}0.4 m</p><p>High${em}8:30${em}4.1 m</p>`,
    ],
    [
      "a word processor's table: caption, head, paragraphs and marks in cells, an empty cell",
      '<table>\n<caption>Tides</caption>\n<thead><tr><th><p><b>Tide</b></p></th><th><p>Hour</p></th></tr></thead>\n<tbody><tr>\n<td>\n<p>Low</p><p>water</p>\n</td><td></td><td><p>2:15<br>pm</p></td></tr></tbody></table>',
      `<p>Tides</p><p><strong>Tide</strong>${em}Hour</p><p>Low water${em}2:15 pm</p>`,
    ],
    [
      'a table inside a cell',
      '<table><tr><td>Port</td><td><table><tr><td>Dawn</td><td>Dusk</td></tr></table></td></tr></table>',
      `<p>Port${em}Dawn${em}Dusk</p>`,
    ],
    [
      'a definition list',
      '<dl><dt>Ebb</dt><dd>Falling tide</dd><dt>Flood</dt><dd>Rising tide</dd></dl>',
      '<p>Ebb</p><p>Falling tide</p><p>Flood</p><p>Rising tide</p>',
    ],
    [
      "a web page's check list",
      '<ul class="contains-task-list"><li class="task-list-item"><input type="checkbox" checked>Buy rope</li><li><input type="checkbox">Mend sail</li></ul>',
      '<ul><li><p>Buy rope</p></li><li><p>Mend sail</p></li></ul><p></p>',
    ],
    [
      "an editor's check list",
      '<ul data-type="taskList"><li data-type="taskItem" data-checked="true"><label><input type="checkbox"><span></span></label><div><p>Buy rope</p></div></li><li data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>Mend sail</p></div></li></ul>',
      '<ul><li><p>Buy rope</p></li><li><p>Mend sail</p></li></ul><p></p>',
    ],
    [
      "a word processor's check list",
      '<p class="MsoListParagraph"><span style="font-family:Wingdings">\u2610</span><span>&nbsp;</span>Buy rope</p><p class="MsoListParagraph"><span>\u2611</span><span>&nbsp;</span>Mend sail</p>',
      '<p>\u2610\u00a0Buy rope</p><p>\u2611\u00a0Mend sail</p>',
    ],
    [
      'a summary, a legend and a centred line',
      '<details><summary>Log</summary>Entry one</details><fieldset><legend>Crew</legend>Mara</fieldset><center>Fin</center>',
      '<p>Log</p><p>Entry one</p><p>Crew</p><p>Mara</p><p>Fin</p>',
    ],
  ])('%s', (_, pasted, written) => {
    const editor = open('<p></p>');
    // The test page has no clipboard event; the editor reads only the HTML.
    editor.view.pasteHTML(pasted, new Event('paste') as ClipboardEvent);
    expect(editor.getHTML().replaceAll('&nbsp;', '\u00a0')).toBe(written);
  });
});
