import { expect, test } from 'vitest';
import { splitSceneBlocks } from './sceneBlocks';

test('scene HTML is cut into blocks; empty elements and bare text are handled', () => {
  const blocks = splitSceneBlocks(
    '<p>One</p><p></p><img src="x">\n  loose  text\n\n second\npart <div data-page-break="true">Page Break</div><h2>Head</h2>',
    true,
  );
  expect(blocks).toEqual([
    { html: '<p>One</p>', pageBreak: false, sceneBreak: true },
    { html: '<p>loose text</p>', pageBreak: false, sceneBreak: false },
    { html: '<p>second part</p>', pageBreak: false, sceneBreak: false },
    { html: '', pageBreak: true, sceneBreak: false },
    { html: '<h2>Head</h2>', pageBreak: false, sceneBreak: false },
  ]);
});
