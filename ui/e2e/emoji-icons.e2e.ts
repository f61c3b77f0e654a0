// The icons that are emoji (the Finalize "Revisions" button, the dashboard's stat
// cells) draw as coloured pictures, not as empty boxes, on the machine the program
// is installed on by its own scripts.
import { expect, test } from 'vitest';
import type { Locator } from 'playwright-core';
import { setupApp } from './harness';
import { seedProject } from './seed';

const app = setupApp();

/**
 * Draws the element's first emoji (with its presentation selector) in its own font on a canvas and tells whether any
 * pixel is coloured: a missing glyph (an empty box) or a plain text glyph is grey.
 */
function emojiDrawsInColour(element: Locator): Promise<{ emoji: string; coloured: boolean }> {
  return element.evaluate((el) => {
    const emoji = [...new Intl.Segmenter().segment(el.textContent ?? '')]
      .map((piece) => piece.segment)
      .find((piece) => /\p{Extended_Pictographic}/u.test(piece));
    if (!emoji) return { emoji: '', coloured: false };
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = 64;
    const context = canvas.getContext('2d')!;
    context.font = `48px ${getComputedStyle(el).fontFamily}`;
    context.textBaseline = 'top';
    context.fillStyle = '#000';
    context.fillText(emoji, 4, 4);
    const { data } = context.getImageData(0, 0, 64, 64);
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b, a] = [data[i], data[i + 1], data[i + 2], data[i + 3]];
      if (a > 128 && Math.max(r, g, b) - Math.min(r, g, b) > 60) return { emoji, coloured: true };
    }
    return { emoji, coloured: false };
  });
}

test('the Finalize revisions button and the dashboard icons draw in colour', async () => {
  const project = seedProject(app.program, 'Colour Test', [
    { title: 'Book', chapters: [{ title: 'One', scenes: [{ title: 'A', content: '<p>x</p>' }] }] },
  ]);
  const page = await app.open(`/projects/${project.id}?mode=finalize`);
  const revisions = page.getByRole('button', { name: /Revisions/ });
  await revisions.waitFor();
  expect(await emojiDrawsInColour(revisions)).toEqual({ emoji: '🕘', coloured: true });

  await page.goto(app.url('/'));
  const icons = page.locator('.vc-stat-card__icon');
  await expect.poll(() => icons.count()).toBe(4);
  for (const [i, emoji] of ['🔥', '🏆', '✍️', '🎯'].entries())
    expect(await emojiDrawsInColour(icons.nth(i))).toEqual({ emoji, coloured: true });
});
