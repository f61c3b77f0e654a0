import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ScenePerspective } from '../shell/records';
import { updatePerspective, updateScene } from '../shell/commands';
import { InlineFieldEditor } from './InlineFieldEditor';
import { CanvasTutorial } from './CanvasTutorial';
import { GettingStartedChecklist } from './GettingStartedChecklist';
import { NodeContextMenu } from './NodeContextMenu';
import { CHECKLIST_KEY } from './onboarding';
import { book, chapter, character, emptyData, scene } from './testData';

vi.mock('../shell/commands', () => ({
  updateScene: vi.fn(() => Promise.resolve(null)),
  updatePerspective: vi.fn(() => Promise.resolve({ perspective: {} })),
  updateChapter: vi.fn(() => Promise.resolve({ chapter: {} })),
  updateBook: vi.fn(() => Promise.resolve({ book: {} })),
}));

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  localStorage.clear();
});

function data() {
  const d = emptyData();
  d.books = [book('b1', 0)];
  d.chapters = [chapter('c1', 'b1', 0)];
  d.scenes = [
    scene('s1', 'c1', 'b1', 0, { title: 'Harbour', mood: 'tense', word_count: 40 }),
    scene('s2', 'c1', 'b1', 1, { title: 'Inn' }),
  ];
  d.characters = [character('k1')];
  return d;
}

describe('InlineFieldEditor', () => {
  it('sends the five scene fields, a cleared mood as null', async () => {
    const onSaved = vi.fn();
    render(
      <InlineFieldEditor
        nodeId="scene:s1"
        data={data()}
        projectId="p"
        activePerspectiveId={null}
        onClose={vi.fn()}
        onSaved={onSaved}
      />,
    );
    fireEvent.change(screen.getByLabelText('Title'), { target: { value: '  Harbour at dusk ' } });
    fireEvent.change(screen.getByLabelText('Mood'), { target: { value: '  ' } });
    fireEvent.change(screen.getByLabelText('POV Character'), { target: { value: 'k1' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Save' })));
    expect(updateScene).toHaveBeenCalledWith('p', 'b1', 'c1', 's1', {
      title: 'Harbour at dusk',
      status: 'draft',
      mood: null,
      time_of_day: null,
      pov_character_id: 'k1',
    });
    expect(onSaved).toHaveBeenCalled();
  });

  it('edits the shown perspective, and keeps the fields when the command fails', async () => {
    vi.mocked(updatePerspective).mockRejectedValueOnce('no such perspective');
    const d = data();
    d.perspectives = [
      {
        id: 'v1',
        scene_id: 's1',
        title: 'Harbour, seen by Mae',
        book_title: 'Book Two',
      } as ScenePerspective,
    ];
    render(
      <InlineFieldEditor
        nodeId="scene:s1"
        data={d}
        projectId="p"
        activePerspectiveId="v1"
        onClose={vi.fn()}
        onSaved={vi.fn()}
      />,
    );
    expect(screen.getByRole('heading', { name: 'Edit Perspective' })).toBeTruthy();
    expect(screen.getByText('Book Two')).toBeTruthy();
    fireEvent.change(screen.getByLabelText('Title'), { target: { value: 'Typed' } });
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Save' })));
    expect(screen.getByText('Failed to save')).toBeTruthy();
    expect((screen.getByLabelText('Title') as HTMLInputElement).value).toBe('Typed');
  });

  it('refuses a blank title', () => {
    render(
      <InlineFieldEditor
        nodeId="book:b1"
        data={data()}
        projectId="p"
        activePerspectiveId={null}
        onClose={vi.fn()}
        onSaved={vi.fn()}
      />,
    );
    fireEvent.change(screen.getByLabelText('Title'), { target: { value: '   ' } });
    expect((screen.getByRole('button', { name: 'Save' }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe('NodeContextMenu', () => {
  it('closes before it calls the action, and merges with the next scene', () => {
    const calls: string[] = [];
    const onClose = vi.fn(() => calls.push('close'));
    const onMergeScene = vi.fn(() => calls.push('merge'));
    render(
      <NodeContextMenu
        request={{ x: 10, y: 10, nodeId: 'scene:s1', kind: 'scene' }}
        data={data()}
        onClose={onClose}
        onEditNode={vi.fn()}
        onDeleteNode={vi.fn()}
        onReparent={vi.fn()}
        onToggleCharacter={vi.fn()}
        onTogglePlace={vi.fn()}
        onAddChild={vi.fn()}
        onOpenInEditor={vi.fn()}
        onAddPerspective={vi.fn()}
        onSplitScene={vi.fn()}
        onMergeScene={onMergeScene}
      />,
    );
    fireEvent.click(screen.getByRole('menuitem', { name: 'Merge with "Inn"' }));
    expect(onMergeScene).toHaveBeenCalledWith('s1', 's2');
    expect(calls).toEqual(['close', 'merge']);
  });
});

describe('onboarding views', () => {
  it('finishes the tutorial from the backdrop at any step', () => {
    const onComplete = vi.fn();
    const { container } = render(<CanvasTutorial onComplete={onComplete} />);
    fireEvent.click(screen.getByRole('button', { name: 'Go to step 3' }));
    expect(screen.getByText('Start Building')).toBeTruthy();
    expect(screen.getByText('3 of 6')).toBeTruthy();
    fireEvent.click(container.querySelector('.vc-tutorial-backdrop')!);
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  it('celebrates once all items are done and keeps the card after one is undone', () => {
    const d = data();
    d.scenes[0] = { ...d.scenes[0], ai_summary: 'A summary', word_count: 500 };
    d.places = [{ id: 'pl', name: 'Quay' } as (typeof d.places)[number]];
    const { rerender } = render(<GettingStartedChecklist data={d} />);
    expect(screen.getByText('6/7')).toBeTruthy();
    const full = { ...d, scene_characters: [{ scene_id: 's1', character_id: 'k1' }] };
    rerender(<GettingStartedChecklist data={full} />);
    expect(screen.getByText("You're off to a great start!")).toBeTruthy();
    rerender(<GettingStartedChecklist data={d} />);
    expect(screen.getByText("You're off to a great start!")).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(localStorage.getItem(CHECKLIST_KEY)).toBe('true');
    expect(screen.queryByText("You're off to a great start!")).toBeNull();
  });
});
