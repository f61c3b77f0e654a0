import { expect, test } from 'vitest';
import { sanitizeElements, sanitizeHtml } from './sanitizeHtml';
import { splitSceneBlocks } from './sceneBlocks';

const oneByOne = (elements: Element[]) => elements.map((el) => sanitizeHtml(el.outerHTML));

// Each scene is cleaned in one pass when it can be; its blocks must be the ones
// that cleaning every element by itself gives.
test.each([
  ['plain prose', '<p>Calm <em>sea</em> and <strong>wind</strong>.</p><p>Second, <b>bold</b>.</p>'],
  [
    'handlers, scripts and addresses',
    '<p onclick="x()">a<img src="x" onerror="y()"> <a href="javascript:alert(1)">link</a></p>' +
      '<p>b<script>alert(2)</script></p><h2 onmouseover="z()">Head</h2>',
  ],
  [
    'styles that load and styles that do not',
    '<p style="color:red;background:url(https://x.example/a.png)">a</p>' +
      '<p style="background-image:url(x)">b</p><p style="text-align:center">c</p>',
  ],
  [
    'lists, quotes and attributes',
    '<ul data-x="1"><li class="k">one</li><li id="t">two<ul><li>deep</li></ul></li></ul>' +
      '<blockquote><p>quoted</p></blockquote><p data-indent="2" data-other="3">x</p>',
  ],
  [
    'foreign content and tags outside the list',
    '<p>a</p><svg onload="x()"><text>mark</text></svg><section><p>inside</p></section>' +
      '<p>b<font color="red">c</font></p><table><tr><td>cell</td></tr></table>' +
      '<noscript><p>parsed apart, kept apart</p></noscript>',
  ],
  [
    'elements the sanitiser empties or keeps only in part',
    '<p><script>only script</script></p><div><style>p{}</style>text</div>' +
      '<p><img src="data:image/png;base64,AAAA">pic</p><p><!-- note -->after</p>',
  ],
  ['one element', '<p>alone <i>here</i></p>'],
])('%s: blocks as each element cleaned alone', (_name, html) => {
  expect(splitSceneBlocks(html, true, sanitizeElements)).toEqual(
    splitSceneBlocks(html, true, oneByOne),
  );
});
