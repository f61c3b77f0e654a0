import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SplitSceneDialog } from './SplitSceneDialog';
import { scene } from './testData';

afterEach(cleanup);

const harbour = scene('s1', 'c1', 'b1', 0, {
  title: 'Harbour',
  content: '<p>The boat came in.</p><p>Nobody <em>waved</em>.</p><p>Rain &amp; fog.</p>',
});

describe('SplitSceneDialog', () => {
  // The index names the boundary the native split cuts at: one off, and the
  // author's paragraphs land in the wrong scene.
  it.each([
    [0, 1],
    [1, 2],
  ])('the split line after piece %i sends index %i', (line, index) => {
    const onSplit = vi.fn();
    render(<SplitSceneDialog scene={harbour} onSplit={onSplit} onClose={vi.fn()} />);
    expect(Array.from(document.querySelectorAll('.vc-split-piece'), (p) => p.textContent)).toEqual([
      'The boat came in.',
      'Nobody waved.',
      'Rain & fog.',
    ]);
    fireEvent.click(screen.getAllByRole('button', { name: 'Split here' })[line]);
    expect(onSplit).toHaveBeenCalledExactlyOnceWith(index);
  });

  it('offers nothing for a scene that cannot be cut in two', () => {
    for (const content of [null, '<p>Only one paragraph.</p>']) {
      const { container } = render(
        <SplitSceneDialog scene={{ ...harbour, content }} onSplit={vi.fn()} onClose={vi.fn()} />,
      );
      expect(container.innerHTML).toBe('');
      cleanup();
    }
  });

  it('Cancel and the backdrop close it without a split', () => {
    const onSplit = vi.fn();
    const onClose = vi.fn();
    render(<SplitSceneDialog scene={harbour} onSplit={onSplit} onClose={onClose} />);
    fireEvent.click(screen.getByRole('dialog', { name: 'Split Scene' }));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    fireEvent.click(document.querySelector('.vc-modal-backdrop')!);
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(onSplit).not.toHaveBeenCalled();
  });
});
