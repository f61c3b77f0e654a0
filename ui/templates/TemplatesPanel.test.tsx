import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { storyTemplates } from './storyTemplates';
import { countParts, TemplatesPanel } from './TemplatesPanel';

afterEach(cleanup);

describe('TemplatesPanel', () => {
  it('shows the counts and holds every button while one template is applied', async () => {
    let finish: () => void = () => {};
    let calls = 0;
    render(
      <TemplatesPanel
        onApplyTemplate={() => {
          calls++;
          return new Promise<void>((_, reject) => {
            finish = () => reject('boom');
          });
        }}
      />,
    );
    const card = screen.getByTestId('template-three-act');
    expect(card.textContent).toContain('3 ch14 scenes3 chars3 places3 frames12 notes');
    // A count of one is singular, as every count on the card is.
    expect(screen.getByTestId('template-story-circle').textContent).toContain(
      '2 ch6 scenes3 chars3 places1 frame8 notes',
    );
    const buttons = screen.getAllByRole('button');
    fireEvent.click(buttons[0]);
    fireEvent.click(buttons[1]);
    expect(calls).toBe(1);
    expect(buttons[0].textContent).toBe('Applying...');
    expect(buttons.every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    await act(async () => finish());
    expect(buttons[0].textContent).toBe('Apply');
    expect((buttons[1] as HTMLButtonElement).disabled).toBe(false);
  });

  it('two presses before the page draws again apply one template once', async () => {
    let calls = 0;
    render(
      <TemplatesPanel
        onApplyTemplate={async () => {
          calls++;
        }}
      />,
    );
    const buttons = screen.getAllByRole('button');
    // Both in one tick: the buttons are not disabled yet.
    await act(async () => {
      buttons[0].click();
      buttons[1].click();
    });
    expect(calls).toBe(1);
  });

  it('writes a count of one in the singular', () => {
    const t = storyTemplates[0];
    const chapter = t.book!.chapters[0];
    const one = {
      ...t,
      frames: [{ ...t.frames[0], notes: t.frames[0].notes.slice(0, 1) }],
      characters: t.characters.slice(0, 1),
      places: t.places.slice(0, 1),
      book: { ...t.book!, chapters: [{ ...chapter, scenes: chapter.scenes.slice(0, 1) }] },
    };
    expect(countParts(one).map((p) => p.text)).toEqual([
      '1 ch',
      '1 scene',
      '1 char',
      '1 place',
      '1 frame',
      '1 note',
    ]);
  });
});
