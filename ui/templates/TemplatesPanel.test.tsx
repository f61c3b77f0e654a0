import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { TemplatesPanel } from './TemplatesPanel';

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
});
