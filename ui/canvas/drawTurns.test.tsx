import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useDrawTurn } from './drawTurns';

function Card({ n }: { n: number }) {
  return <span data-testid={useDrawTurn() ? `drawn-${n}` : `frame-${n}`} />;
}

describe('useDrawTurn', () => {
  it('draws a few cards at once and the rest of a large board in the frames after', async () => {
    render(
      <>
        {Array.from({ length: 100 }, (_, n) => (
          <Card key={n} n={n} />
        ))}
      </>,
    );
    expect(screen.queryAllByTestId(/^drawn-/)).toHaveLength(40);
    expect(screen.getByTestId('drawn-0')).toBeTruthy();
    expect(screen.getByTestId('frame-99')).toBeTruthy();
    for (let i = 0; i < 50 && screen.queryAllByTestId(/^frame-/).length > 0; i++)
      await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(screen.queryAllByTestId(/^drawn-/)).toHaveLength(100);
  });
});
