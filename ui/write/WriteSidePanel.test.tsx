import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as commands from '../shell/commands';
import { addWaitingSave } from '../shell/waitingSaves';
import { orderedWaitingSave } from '../shell/orderedWaitingSave';
import type {
  CanvasData,
  Character,
  Place,
  SceneDetail,
  SceneWithTitles,
  WritingStats,
} from '../shell/records';
import { WriteSidePanel, type WriteSceneDetails, type WriteSidePanelProps } from './WriteSidePanel';

vi.mock('../shell/commands', () => ({
  listRevisions: vi.fn(),
  getRevision: vi.fn(),
  restoreRevision: vi.fn(),
  createManualRevision: vi.fn(),
  createAutoRevision: vi.fn(),
  fetchWritingStats: vi.fn(),
  updateScene: vi.fn(),
  assignCharacterToScene: vi.fn(),
  unassignCharacterFromScene: vi.fn(),
  assignPlaceToScene: vi.fn(),
  unassignPlaceFromScene: vi.fn(),
  flushPendingSceneSave: vi.fn(),
}));

vi.mock('../shell/useIsMobile', () => ({ useIsMobile: () => false }));

vi.mock('../entities/CharacterModal', () => ({
  CharacterModal: (p: { characterId: string; onClose: () => void; onSaved: () => void }) => (
    <div role="dialog" aria-label="character editor">
      editing {p.characterId}
      <button onClick={p.onSaved}>store character</button>
    </div>
  ),
}));
vi.mock('../entities/PlaceModal', () => ({
  PlaceModal: (p: { placeId: string; onClose: () => void }) => (
    <div role="dialog" aria-label="place editor">
      editing {p.placeId}
      <button onClick={p.onClose}>close place</button>
    </div>
  ),
}));

const c = vi.mocked(commands);

const scene = (id: string, chapter: string, seq: number, extra: Partial<SceneWithTitles> = {}) =>
  ({
    id,
    chapter_id: chapter,
    title: `Scene ${id}`,
    status: 'draft',
    word_count: 0,
    sequence: seq,
    ...extra,
  }) as SceneWithTitles;

function canvas(extra: Partial<CanvasData> = {}): CanvasData {
  return {
    books: [{ id: 'b1', title: 'Book One' }],
    chapters: [
      { id: 'c1', book_id: 'b1', title: 'Arrival', sequence: 0 },
      { id: 'c2', book_id: 'b1', title: 'Empty chapter', sequence: 1 },
    ],
    scenes: [
      scene('s1', 'c1', 0, { word_count: 400, status: 'final' }),
      scene('s2', 'c1', 1, { word_count: 599 }),
    ],
    ...extra,
  } as CanvasData;
}

const character = (id: string, name: string, extra: Partial<Character> = {}) =>
  ({ id, name, role: 'Lead', avatar_url: null, ...extra }) as Character;
const place = (id: string, name: string, extra: Partial<Place> = {}) =>
  ({ id, name, atmosphere: null, image_url: null, ...extra }) as Place;

function details(extra: Partial<WriteSceneDetails> = {}, sceneExtra: Partial<SceneDetail> = {}) {
  const value: WriteSceneDetails = {
    scene: {
      ...scene('s2', 'c1', 1, { word_count: 599 }),
      mood: 'calm',
      time_of_day: null,
      pov_character_id: null,
      ai_summary: null,
      created_at: '2026-12-01T10:00:00Z',
      updated_at: new Date(Date.now() - 5 * 60_000).toISOString(),
      characters: [],
      places: [],
      ...sceneExtra,
    } as SceneDetail,
    setScene: vi.fn(),
    bookId: 'b1',
    perspectiveId: null,
    activePerspective: null,
    chapterScenes: [
      { id: 's1', status: 'final', word_count: 400 },
      { id: 's2', status: 'draft', word_count: 599 },
      { id: 's3', status: 'draft', word_count: 235 },
    ],
    sceneCharacters: [],
    scenePlaces: [],
    allCharacters: [],
    allPlaces: [],
    onRefetch: vi.fn(),
    ...extra,
  };
  return value;
}

function stats(goal: number | null, added: number): WritingStats {
  return { goals: { daily: { word_count: goal, today_added: added, today_removed: 0 } } } as never;
}

function setup(props: Partial<WriteSidePanelProps> = {}) {
  const all: WriteSidePanelProps = {
    data: canvas(),
    selectedSceneId: 's2',
    onSelectScene: vi.fn(),
    sceneDetails: details(),
    projectId: 'p1',
    visible: true,
    sceneContent: null,
    onRestoreRevision: vi.fn(),
    // Each click's hold is its own object, so the test can tell which went where.
    holdKeys: vi.fn(() => ({ point: null, release: () => ({ keys: [], focused: true }) })),
    giveKeys: vi.fn(),
    ...props,
  };
  const view = render(<WriteSidePanel {...all} />);
  const rerender = (next: Partial<WriteSidePanelProps>) => {
    Object.assign(all, next);
    view.rerender(<WriteSidePanel {...all} />);
  };
  return { props: all, rerender, view };
}

const openSection = (label: string) =>
  fireEvent.click(screen.getByRole('button', { name: new RegExp(`^${label}`, 'i') }));

beforeEach(() => {
  vi.resetAllMocks();
  window.localStorage.clear();
  c.fetchWritingStats.mockResolvedValue(stats(null, 0));
  c.listRevisions.mockResolvedValue([]);
  c.updateScene.mockResolvedValue(null);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('scene selector and body states', () => {
  it('groups scenes by chapter with counts and progress, and selects one', () => {
    const { props } = setup({
      data: canvas({
        scenes: [
          scene('s1', 'c1', 0, { word_count: 400, status: 'final' }),
          scene('s2', 'c1', 1, { word_count: 600 }),
        ],
      }),
    });
    fireEvent.click(screen.getByRole('button', { name: /Scene s2/ }));
    const list = screen.getByRole('listbox');
    expect(within(list).queryByText('Book One')).toBeNull();
    expect(within(list).queryByText('Empty chapter')).toBeNull();
    expect(within(list).getByText('2 scenes · 1.0kw')).toBeTruthy();
    expect(within(list).getByTestId('completed-bar').firstElementChild).toHaveProperty(
      'style.width',
      '50%',
    );
    fireEvent.click(within(list).getByRole('option', { name: /Scene s1/ }));
    expect(props.onSelectScene).toHaveBeenCalledWith('s1');
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('shows book headings only for several books and the no-books text', () => {
    const { rerender } = setup({
      data: canvas({
        books: [
          { id: 'b1', title: 'Book One' },
          { id: 'b2', title: 'Book Two' },
        ] as CanvasData['books'],
        scenes: [scene('s1', 'c1', 0, { word_count: 999 })],
      }),
    });
    fireEvent.click(screen.getByRole('button', { name: /Select a scene/ }));
    const list = screen.getByRole('listbox');
    expect(within(list).getByText('Book One')).toBeTruthy();
    expect(within(list).getByText('1 scene · 999w')).toBeTruthy();
    expect(within(list).queryByTestId('completed-bar')).toBeNull();
    rerender({ data: canvas({ books: [], chapters: [], scenes: [] }) });
    expect(screen.getByText('No books yet. Create one in the Plan tab.')).toBeTruthy();
  });

  it('asks for a scene when none is selected and stays empty while details load', () => {
    const { rerender } = setup({ selectedSceneId: null, sceneDetails: null });
    expect(screen.getByText('Select a scene to view details')).toBeTruthy();
    rerender({ selectedSceneId: 's2' });
    expect(screen.queryByText('Select a scene to view details')).toBeNull();
    expect(screen.queryByRole('button', { name: /^Properties/i })).toBeNull();
  });
});

describe('chapter strip', () => {
  it('shows the chapter totals, position and words since opening', () => {
    const { rerender } = setup({ sceneContent: '<p>one two three</p>' });
    expect(screen.getByText('Arrival · 1,234w · Scene 2 of 3')).toBeTruthy();
    expect(screen.getByText('0 words this session').className).toBe('wsp-session');
    rerender({ sceneContent: '<p>one two three four five</p>' });
    expect(screen.getByText('+2 words this session').className).toContain('wsp-session-up');
    rerender({ sceneContent: '<p>one</p>' });
    expect(screen.getByText('-2 words this session').className).toContain('wsp-session-down');
    // Reopening the scene starts again from its current count.
    rerender({ selectedSceneId: 's1', sceneContent: null, sceneDetails: null });
    rerender({ selectedSceneId: 's2', sceneContent: '<p>one</p>', sceneDetails: details() });
    expect(screen.getByText('0 words this session')).toBeTruthy();
  });

  it('shows no position for a scene missing from its chapter list', () => {
    const chapterScenes = [{ id: 's1', status: 'final', word_count: 400 }];
    setup({ sceneDetails: details({ chapterScenes }) });
    expect(document.querySelector('.wsp-strip-line')?.textContent).toBe('Arrival · 400w');
  });

  it('adds no words for a scene whose stored count is below 0', () => {
    const chapterScenes = [
      { id: 's1', status: 'final', word_count: -900 },
      { id: 's2', status: 'draft', word_count: 400 },
    ];
    setup({ sceneDetails: details({ chapterScenes }) });
    expect(document.querySelector('.wsp-strip-line')?.textContent).toBe(
      'Arrival · 400w · Scene 2 of 2',
    );
  });

  it.each([
    [null, 100, false, null],
    [0, 100, false, null],
    [500, 250, true, '#C17F3E'],
    [500, 900, true, '#22C55E'],
  ])('goal %s with %d added: ring %s', async (goal, added, shown, colour) => {
    c.fetchWritingStats.mockResolvedValue(stats(goal, added));
    setup();
    await waitFor(() => expect(c.fetchWritingStats).toHaveBeenCalled());
    if (!shown) {
      await act(async () => {});
      expect(screen.queryByTestId('daily-goal-ring')).toBeNull();
      return;
    }
    await screen.findByTestId('daily-goal-ring');
    expect(screen.getByTestId('daily-goal-arc').getAttribute('stroke')).toBe(colour);
    expect(screen.getByText(`${added} / ${goal} today`)).toBeTruthy();
  });

  it('shows a stored negative count of words added today as none beside the ring', async () => {
    c.fetchWritingStats.mockResolvedValue(stats(500, -50));
    setup();
    await screen.findByTestId('daily-goal-ring');
    expect(screen.getByText('0 / 500 today')).toBeTruthy();
  });
});

describe('properties', () => {
  it('puts a status change into the workspace copy, saves it, and reloads on failure', async () => {
    const d = details();
    c.updateScene.mockRejectedValueOnce('error returned from database: (code: 1) no');
    setup({ sceneDetails: d });
    openSection('Properties');
    fireEvent.change(screen.getByDisplayValue('Draft'), { target: { value: 'final' } });
    expect(d.setScene).toHaveBeenCalledTimes(1);
    const update = vi.mocked(d.setScene).mock.calls[0][0];
    expect(update(d.scene)).toMatchObject({ id: 's2', status: 'final' });
    expect(update(null)).toBeNull();
    expect(c.updateScene).toHaveBeenCalledWith('p1', 'b1', 'c1', 's2', { status: 'final' });
    await waitFor(() => expect(d.onRefetch).toHaveBeenCalledTimes(1));
  });

  it('saves POV "None" as null and nothing without a book', () => {
    const d = details({ allCharacters: [character('ch1', 'Ada')] }, { pov_character_id: 'ch1' });
    const { rerender } = setup({ sceneDetails: d });
    openSection('Properties');
    fireEvent.change(screen.getByDisplayValue('Ada'), { target: { value: '' } });
    expect(c.updateScene).toHaveBeenCalledWith('p1', 'b1', 'c1', 's2', { pov_character_id: null });
    rerender({ sceneDetails: { ...d, bookId: null } });
    fireEvent.change(screen.getByDisplayValue('Draft'), { target: { value: 'final' } });
    expect(c.updateScene).toHaveBeenCalledTimes(1);
  });

  it('saves typed mood 500 ms after the last change, an empty field as null', async () => {
    vi.useFakeTimers();
    const d = details();
    setup({ sceneDetails: d });
    openSection('Properties');
    const mood = screen.getByPlaceholderText('e.g. tense, joyful') as HTMLInputElement;
    fireEvent.change(mood, { target: { value: 'tense' } });
    expect(mood.value).toBe('tense');
    await act(async () => vi.advanceTimersByTime(300));
    fireEvent.change(mood, { target: { value: '' } });
    await act(async () => vi.advanceTimersByTime(499));
    expect(c.updateScene).not.toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTime(1));
    expect(c.updateScene).toHaveBeenCalledTimes(1);
    expect(c.updateScene).toHaveBeenCalledWith('p1', 'b1', 'c1', 's2', { mood: null });
    fireEvent.change(screen.getByPlaceholderText('e.g. dawn, night'), {
      target: { value: 'dusk' },
    });
    await act(async () => vi.advanceTimersByTime(500));
    expect(c.updateScene).toHaveBeenLastCalledWith('p1', 'b1', 'c1', 's2', {
      time_of_day: 'dusk',
    });
  });

  it('saves a field typed just before switching scenes to the scene it was typed for', async () => {
    vi.useFakeTimers();
    const first = details();
    const { rerender } = setup({ sceneDetails: first });
    openSection('Properties');
    fireEvent.change(screen.getByPlaceholderText('e.g. tense, joyful'), {
      target: { value: 'grim' },
    });
    const second = details({}, { id: 's1', mood: 'light' });
    rerender({ selectedSceneId: 's1', sceneDetails: second });
    expect((screen.getByPlaceholderText('e.g. tense, joyful') as HTMLInputElement).value).toBe(
      'light',
    );
    await act(async () => vi.advanceTimersByTime(500));
    expect(c.updateScene).toHaveBeenCalledWith('p1', 'b1', 'c1', 's2', { mood: 'grim' });
    const update = vi.mocked(first.setScene).mock.calls[0][0];
    expect(update(second.scene)).toBe(second.scene);
    expect(second.setScene).not.toHaveBeenCalled();
  });

  it('shows the creation date and the edit age', () => {
    setup();
    openSection('Properties');
    expect(screen.getByText('Created Dec 1, 2026')).toBeTruthy();
    expect(screen.getByText('Edited 5m ago')).toBeTruthy();
  });

  it.each([
    ['garbage', 'garbage'],
    ['2026-13-45', ''],
  ])('shows no dates for stored stamps %j and %j', (created_at, updated_at) => {
    setup({ sceneDetails: details({}, { created_at, updated_at }) });
    openSection('Properties');
    expect(document.querySelector('.wsp-dates')).toBeNull();
    expect(document.body.textContent).not.toMatch(/Invalid Date|Created|Edited/);
  });

  it('shows the edit age when only the creation date is unreadable', () => {
    setup({ sceneDetails: details({}, { created_at: '2026-02-30 10:00:00' }) });
    openSection('Properties');
    expect(document.querySelector('.wsp-dates')?.textContent).toBe('Edited 5m ago');
  });
});

describe('summary', () => {
  it('shows the decoded summary without its scripts, or the empty text', () => {
    const summary = JSON.stringify({
      html: '<p>She <strong>runs</strong></p><img src=x onerror="alert(1)">',
      fontSize: null,
      vAlign: 'top',
    });
    const { rerender } = setup({ sceneDetails: details({}, { ai_summary: summary }) });
    openSection('Summary');
    expect(screen.getByText('runs').tagName).toBe('STRONG');
    expect(document.querySelector('.wsp-summary [onerror]')).toBeNull();
    rerender({ sceneDetails: details({}, { ai_summary: null }) });
    expect(screen.getByText('No summary yet. Click Generate to create one.')).toBeTruthy();
    rerender({
      sceneDetails: details(
        { perspectiveId: 'pv1', activePerspective: { ai_summary: 'Plain\ntext' } },
        { ai_summary: summary },
      ),
    });
    expect(screen.getByText('Plain')).toBeTruthy();
  });
});

describe('notes', () => {
  /** The notes of scene s2, stored earlier, opened in the panel under fake timers. */
  const openNotesOfS2 = () => {
    vi.useFakeTimers();
    window.localStorage.setItem('vesprel:sceneNotes:s2', 'Earlier note');
    const { rerender } = setup();
    openSection('Notes');
    const area = () =>
      screen.getByPlaceholderText('Reminders for this scene...') as HTMLTextAreaElement;
    return { rerender, area };
  };

  it('reads each scene its own notes and writes a change to the scene it was typed for', async () => {
    const { rerender, area } = openNotesOfS2();
    expect(area().value).toBe('Earlier note');
    fireEvent.change(area(), { target: { value: 'Knife in the drawer' } });
    rerender({ selectedSceneId: 's1', sceneDetails: details({}, { id: 's1' }) });
    expect(area().value).toBe('');
    await act(async () => vi.advanceTimersByTime(500));
    expect(window.localStorage.getItem('vesprel:sceneNotes:s2')).toBe('Knife in the drawer');
    expect(window.localStorage.getItem('vesprel:sceneNotes:s1')).toBeNull();
  });

  it('a scene selected again before its notes were written shows what was typed, then and after the write', async () => {
    const { rerender, area } = openNotesOfS2();
    fireEvent.change(area(), { target: { value: 'Earlier note, and the tide' } });
    rerender({ selectedSceneId: 's1', sceneDetails: details({}, { id: 's1' }) });
    rerender({ selectedSceneId: 's2', sceneDetails: details() });
    expect(area().value).toBe('Earlier note, and the tide');
    await act(async () => vi.advanceTimersByTime(500));
    expect(area().value).toBe('Earlier note, and the tide');
    rerender({ selectedSceneId: 's1', sceneDetails: details({}, { id: 's1' }) });
    rerender({ selectedSceneId: 's2', sceneDetails: details() });
    expect(area().value).toBe('Earlier note, and the tide');
    expect(window.localStorage.getItem('vesprel:sceneNotes:s2')).toBe('Earlier note, and the tide');
  });

  it('writes waiting notes at once when the panel goes away', () => {
    const { view } = setup();
    openSection('Notes');
    fireEvent.change(screen.getByPlaceholderText('Reminders for this scene...'), {
      target: { value: 'last words' },
    });
    view.unmount();
    expect(window.localStorage.getItem('vesprel:sceneNotes:s2')).toBe('last words');
  });
});

describe('revisions', () => {
  it('restores a picked revision into the editor and lists the new restore point', async () => {
    c.listRevisions.mockResolvedValueOnce([
      {
        id: 'r1',
        revision_type: 'manual',
        label: 'First',
        word_count: 3,
        created_at: '2026-01-01T00:00:00Z',
      },
    ]);
    c.getRevision.mockResolvedValue({ id: 'r1' } as never);
    c.restoreRevision.mockResolvedValue({
      scene: {
        id: 's2',
        title: 'Old title',
        content: '<p>old</p>',
        word_count: 1,
        updated_at: 'now',
      },
      restore_point_id: 'rp',
    });
    c.listRevisions.mockResolvedValueOnce([
      {
        id: 'rp',
        revision_type: 'restore_point',
        label: 'Before restore',
        word_count: 9,
        created_at: new Date().toISOString(),
      },
    ]);
    const { props } = setup();
    openSection('Revisions');
    fireEvent.click(await screen.findByText('First'));
    // The keys typed from the click on wait for the restored text.
    expect(props.holdKeys).toHaveBeenCalledTimes(1);
    const held = vi.mocked(props.holdKeys!).mock.results[0].value;
    await screen.findByText('Before restore');
    expect(c.restoreRevision).toHaveBeenCalledWith('p1', 's2', 'r1');
    expect(props.onRestoreRevision).toHaveBeenCalledWith('s2', 'Old title', '<p>old</p>', held);
    expect(props.giveKeys).not.toHaveBeenCalled();
  });

  it('restores nothing while the text typed last cannot be saved', async () => {
    c.listRevisions.mockResolvedValue([
      { id: 'r1', revision_type: 'auto', label: null, word_count: 3, created_at: 'x' },
    ]);
    c.getRevision.mockResolvedValue({ id: 'r1' } as never);
    c.restoreRevision.mockResolvedValue({
      scene: { id: 's2', title: 'Old', content: '<p>old</p>', word_count: 1, updated_at: 'now' },
      restore_point_id: 'rp',
    });
    let stored = false;
    const save = vi.fn(async () => stored);
    const remove = addWaitingSave({ isWaiting: () => !stored, save });
    try {
      const { props } = setup();
      const holds = vi.mocked(props.holdKeys!).mock.results;
      openSection('Revisions');
      fireEvent.click(await screen.findByText('Auto-save'));
      expect((await screen.findByRole('alert')).textContent).toMatch(/^Not restored/);
      expect(c.restoreRevision).not.toHaveBeenCalled();
      expect(props.onRestoreRevision).not.toHaveBeenCalled();
      // The keys typed meanwhile go back to the text that stays.
      expect(props.giveKeys).toHaveBeenCalledExactlyOnceWith(holds[0].value);

      stored = true;
      fireEvent.click(screen.getByText('Auto-save'));
      await waitFor(() =>
        expect(props.onRestoreRevision).toHaveBeenCalledWith(
          's2',
          'Old',
          '<p>old</p>',
          holds[1].value,
        ),
      );
      expect(props.giveKeys).toHaveBeenCalledTimes(1);
      expect(save).toHaveBeenCalledTimes(1);
      expect(screen.queryByRole('alert')).toBeNull();
    } finally {
      remove();
    }
  });

  it('a failed restore changes nothing; a snapshot reloads the list', async () => {
    c.listRevisions.mockResolvedValue([
      {
        id: 'r1',
        revision_type: 'auto',
        label: null,
        word_count: 3,
        created_at: '2026-01-01T00:00:00Z',
      },
    ]);
    c.getRevision.mockResolvedValue({ id: 'r1' } as never);
    c.restoreRevision.mockRejectedValue('Revision does not belong to this scene');
    c.createManualRevision.mockResolvedValue({} as never);
    const { props } = setup();
    openSection('Revisions');
    fireEvent.click(await screen.findByText('Auto-save'));
    await waitFor(() => expect(c.restoreRevision).toHaveBeenCalled());
    await waitFor(() =>
      expect(props.giveKeys).toHaveBeenCalledExactlyOnceWith(
        vi.mocked(props.holdKeys!).mock.results[0].value,
      ),
    );
    expect(props.onRestoreRevision).not.toHaveBeenCalled();
    expect(c.listRevisions).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByText('Save Snapshot'));
    fireEvent.change(screen.getByPlaceholderText('Snapshot name (optional)'), {
      target: { value: 'Good bit' },
    });
    fireEvent.click(screen.getByText('Save'));
    await waitFor(() =>
      expect(c.createManualRevision).toHaveBeenCalledWith('p1', 's2', 'Good bit', null),
    );
    await waitFor(() => expect(c.listRevisions).toHaveBeenCalledTimes(2));
  });

  it('a snapshot stores the words still waiting first, and is refused while they cannot be', async () => {
    c.listRevisions.mockResolvedValue([]);
    const order: string[] = [];
    c.createManualRevision.mockImplementation(async () => {
      order.push('snapshot');
      return {} as never;
    });
    const waiting = orderedWaitingSave(order);
    try {
      setup();
      openSection('Revisions');
      fireEvent.click(await screen.findByText('Save Snapshot'));
      fireEvent.click(screen.getByText('Save'));
      expect((await screen.findByRole('alert')).textContent).toMatch(/^No snapshot saved/);
      expect(order).toEqual(['save']);

      waiting.storeFromNowOn();
      fireEvent.click(screen.getByText('Save Snapshot'));
      fireEvent.click(screen.getByText('Save'));
      await waitFor(() => expect(order).toEqual(['save', 'save', 'snapshot']));
      expect(screen.queryByRole('alert')).toBeNull();
    } finally {
      waiting.remove();
    }
  });

  it('a snapshot taken while a perspective is open keeps the perspective, and lists its own', async () => {
    c.listRevisions.mockResolvedValue([]);
    c.createManualRevision.mockResolvedValue({} as never);
    setup({
      sceneDetails: details({ perspectiveId: 'v1', activePerspective: { id: 'v1' } as never }),
    });
    openSection('Revisions');
    await waitFor(() => expect(c.listRevisions).toHaveBeenCalledWith('p1', 's2', 'v1'));
    fireEvent.click(await screen.findByText('Save Snapshot'));
    fireEvent.click(screen.getByText('Save'));
    await waitFor(() =>
      expect(c.createManualRevision).toHaveBeenCalledWith('p1', 's2', null, 'v1'),
    );
  });

  it('reloads the open list when the workspace has made an automatic revision', async () => {
    c.listRevisions.mockResolvedValue([]);
    const { rerender } = setup();
    openSection('Revisions');
    await waitFor(() => expect(c.listRevisions).toHaveBeenCalledTimes(1));
    rerender({ autoRevisions: 1 });
    await waitFor(() => expect(c.listRevisions).toHaveBeenCalledTimes(2));
    expect(c.createAutoRevision).not.toHaveBeenCalled();
  });
});

describe('cast', () => {
  it('shows the whole first character of a name that begins beyond the basic plane', () => {
    const d = details({
      sceneCharacters: [character('ch1', '😀 Pip'), character('ch2', ' 𝔄lba')],
      allCharacters: [character('ch3', '👩‍🚀 Mae')],
    });
    setup({ sceneDetails: d });
    openSection('Characters');
    expect(screen.getByText('😀')).toBeTruthy();
    expect(screen.getByText('𝔄')).toBeTruthy();
    fireEvent.click(screen.getByText('Add character'));
    expect(within(screen.getByRole('menu')).getByText('👩‍🚀')).toBeTruthy();
  });

  it('lists scene characters, adds and removes them, and opens the editor', async () => {
    const ada = character('ch1', 'ada', { role: 'Lead' });
    const bo = character('ch2', '', { role: '' });
    const d = details({ sceneCharacters: [ada], allCharacters: [ada, bo] });
    c.assignCharacterToScene.mockResolvedValue(null);
    c.unassignCharacterFromScene.mockRejectedValue('nope');
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    setup({ sceneDetails: d });
    openSection('Characters');
    expect(screen.getByRole('button', { name: /^Characters\s*1/i })).toBeTruthy();
    expect(screen.getByText('A')).toBeTruthy();
    fireEvent.click(screen.getByText('Add character'));
    const menu = screen.getByRole('menu');
    expect(within(menu).getByText('?')).toBeTruthy();
    fireEvent.click(within(menu).getByRole('menuitem'));
    await waitFor(() => expect(d.onRefetch).toHaveBeenCalledTimes(1));
    expect(c.assignCharacterToScene).toHaveBeenCalledWith('p1', 's2', 'ch2');
    expect(screen.queryByRole('menu')).toBeNull();

    fireEvent.click(screen.getByTitle('Remove from scene'));
    await waitFor(() =>
      expect(errors).toHaveBeenCalledWith('Failed to unassign character:', 'nope'),
    );
    expect(d.onRefetch).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByTitle('Click to edit character'));
    expect(screen.getByRole('dialog', { name: 'character editor' }).textContent).toContain('ch1');
    fireEvent.click(screen.getByText('store character'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(d.onRefetch).toHaveBeenCalledTimes(2);
  });

  it('offers places not in the scene with the right empty texts', () => {
    const inn = place('pl1', 'Inn', { atmosphere: 'smoky' });
    const { rerender } = setup({ sceneDetails: details({ scenePlaces: [inn], allPlaces: [inn] }) });
    openSection('Places');
    expect(screen.getByText('smoky').className).toBe('wsp-cast-atmosphere');
    fireEvent.click(screen.getByText('Add place'));
    expect(screen.getByText('All places assigned')).toBeTruthy();
    rerender({ sceneDetails: details({ scenePlaces: [], allPlaces: [] }) });
    expect(screen.getByText('No places yet')).toBeTruthy();
    rerender({ sceneDetails: details({ scenePlaces: [inn], allPlaces: [inn] }) });
    fireEvent.click(screen.getByTitle('Click to edit place'));
    expect(screen.getByRole('dialog', { name: 'place editor' }).textContent).toContain('pl1');
    fireEvent.click(screen.getByText('close place'));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('sections and frame', () => {
  it('opens one section at a time and folds away in focus mode', () => {
    const { rerender, view } = setup();
    openSection('Notes');
    expect(screen.getByPlaceholderText('Reminders for this scene...')).toBeTruthy();
    openSection('Properties');
    expect(screen.queryByPlaceholderText('Reminders for this scene...')).toBeNull();
    openSection('Properties');
    expect(screen.queryByPlaceholderText('e.g. tense, joyful')).toBeNull();
    rerender({ visible: false });
    expect(view.container.querySelector('aside')!.className).toContain('wsp-hidden');
  });
});
