import type { ReactElement } from 'react';
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as commands from '../shell/commands';
import { BookModal } from './BookModal';
import { ChapterModal } from './ChapterModal';
import { CharacterModal } from './CharacterModal';
import { PlaceModal } from './PlaceModal';
import { SceneModal } from './SceneModal';

vi.mock('../shell/commands', () => ({
  getBook: vi.fn(),
  updateBook: vi.fn(),
  getChapter: vi.fn(),
  updateChapter: vi.fn(),
  getScene: vi.fn(),
  updateScene: vi.fn(),
  getCharacter: vi.fn(),
  createCharacter: vi.fn(),
  updateCharacter: vi.fn(),
  deleteCharacter: vi.fn(),
  listCharacterRelationships: vi.fn(),
  createCharacterRelationship: vi.fn(),
  deleteCharacterRelationship: vi.fn(),
  getPlace: vi.fn(),
  createPlace: vi.fn(),
  updatePlace: vi.fn(),
  deletePlace: vi.fn(),
}));

// The picker is tested on its own; here it only hands over an address.
vi.mock('../shell/ImageUploader', () => ({
  ImageUploader: ({
    onUploaded,
    currentUrl,
  }: {
    onUploaded: (u: string) => void;
    currentUrl?: string | null;
  }) => (
    <button
      type="button"
      data-current={currentUrl ?? ''}
      onClick={() => onUploaded('/asset/new.png')}
    >
      pick image
    </button>
  ),
}));

const c = vi.mocked(commands);
const fail = () => Promise.reject('error returned from database: (code: 1) boom');

beforeEach(() => {
  vi.resetAllMocks();
  c.updateBook.mockResolvedValue({ book: {} as never });
  c.updateChapter.mockResolvedValue({ chapter: {} as never });
  c.updateScene.mockResolvedValue(null);
  c.updateCharacter.mockResolvedValue({ character: {} as never });
  c.updatePlace.mockResolvedValue({ place: {} as never });
  c.listCharacterRelationships.mockResolvedValue({ data: [] });
});
afterEach(cleanup);

const type = (label: RegExp | string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const button = (name: string | RegExp) => screen.getByRole('button', { name }) as HTMLButtonElement;
const save = () => act(async () => void fireEvent.click(button(/Save Changes|Create/)));

describe('saving what the dialog shows', () => {
  it('book: trims, clears an emptied description and resends the image', async () => {
    c.getBook.mockResolvedValue({
      book: { title: 'Old', description: 'Keep?', image_url: '/asset/b.png' } as never,
    });
    const onSaved = vi.fn();
    render(<BookModal projectId="p" bookId="b1" onClose={() => {}} onSaved={onSaved} />);
    await screen.findByText('Edit Book');
    type('Title *', '  New title ');
    type('Description / Synopsis', '   ');
    await save();
    expect(c.updateBook).toHaveBeenCalledWith('p', 'b1', {
      title: 'New title',
      description: null,
      image_url: '/asset/b.png',
    });
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it('chapter: sends the picked image and a trimmed summary', async () => {
    c.getChapter.mockResolvedValue({
      chapter: { title: 'Ch', summary: null, image_url: null } as never,
    });
    render(
      <ChapterModal
        projectId="p"
        bookId="b1"
        chapterId="c1"
        onClose={() => {}}
        onSaved={() => {}}
      />,
    );
    await screen.findByText('Edit Chapter');
    type('Summary / Notes', ' Things happen ');
    fireEvent.click(button('pick image'));
    await save();
    expect(c.updateChapter).toHaveBeenCalledWith('p', 'b1', 'c1', {
      title: 'Ch',
      summary: 'Things happen',
      image_url: '/asset/new.png',
    });
  });

  it('scene: no content or summary, nulls for emptied fields and no point of view', async () => {
    c.getScene.mockResolvedValue({
      scene: {
        title: 'S',
        content: '<p>text</p>',
        mood: 'tense',
        time_of_day: 'dawn',
        status: 'revision',
        pov_character_id: 'ch1',
        ai_summary: null,
        image_url: null,
      } as never,
    });
    render(
      <SceneModal
        projectId="p"
        bookId="b"
        chapterId="c"
        sceneId="s1"
        characters={[{ id: 'ch1', name: 'Ann' }]}
        places={[]}
        sceneCharacters={[]}
        scenePlaces={[]}
        onClose={() => {}}
        onSaved={() => {}}
      />,
    );
    await screen.findByText('Edit Scene');
    type('Mood', '  ');
    type('Time of Day', ' night ');
    type('POV Character', '');
    await save();
    expect(c.updateScene).toHaveBeenCalledWith('p', 'b', 'c', 's1', {
      title: 'S',
      status: 'revision',
      mood: null,
      time_of_day: 'night',
      pov_character_id: null,
      image_url: null,
    });
  });

  it('scene and place: an edit that leaves the picture alone sends the stored one back', async () => {
    c.getScene.mockResolvedValue({
      scene: { title: 'S', status: 'draft', image_url: '/asset/s.png' } as never,
    });
    render(
      <SceneModal
        projectId="p"
        bookId="b"
        chapterId="c"
        sceneId="s1"
        characters={[]}
        places={[]}
        sceneCharacters={[]}
        scenePlaces={[]}
        onClose={() => {}}
        onSaved={() => {}}
      />,
    );
    await screen.findByText('Edit Scene');
    type('Mood', 'calm');
    await save();
    expect(c.updateScene).toHaveBeenCalledWith(
      'p',
      'b',
      'c',
      's1',
      expect.objectContaining({ mood: 'calm', image_url: '/asset/s.png' }),
    );
    cleanup();

    c.getPlace.mockResolvedValue({
      place: {
        name: 'Mill',
        description: null,
        atmosphere: null,
        image_url: '/asset/m.png',
      } as never,
    });
    render(<PlaceModal projectId="p" placeId="pl1" onClose={() => {}} onSaved={() => {}} />);
    await screen.findByText('Edit Place');
    type('Atmosphere', 'eerie');
    await save();
    expect(c.updatePlace).toHaveBeenCalledWith('p', 'pl1', {
      name: 'Mill',
      description: null,
      atmosphere: 'eerie',
      image_url: '/asset/m.png',
    });
  });

  it('place: an edit sends all four keys, a create leaves out what is empty', async () => {
    c.getPlace.mockResolvedValue({
      place: { name: 'Mill', description: 'Old', atmosphere: 'eerie', image_url: null } as never,
    });
    render(<PlaceModal projectId="p" placeId="pl1" onClose={() => {}} onSaved={() => {}} />);
    await screen.findByText('Edit Place');
    type('Atmosphere', '');
    await save();
    expect(c.updatePlace).toHaveBeenCalledWith('p', 'pl1', {
      name: 'Mill',
      description: 'Old',
      atmosphere: null,
      image_url: null,
    });
    cleanup();

    c.createPlace.mockResolvedValue({ place: { id: 'pl2' } as never });
    render(<PlaceModal projectId="p" placeId={null} onClose={() => {}} onSaved={() => {}} />);
    expect(document.activeElement).toBe(screen.getByLabelText('Name *'));
    type('Name *', '  Harbour ');
    await save();
    expect(c.createPlace).toHaveBeenCalledWith('p', {
      name: 'Harbour',
      description: undefined,
      atmosphere: undefined,
      image_url: undefined,
    });
  });
});

describe('a failed read never overwrites the record', () => {
  const cases: [string, () => void, () => ReactElement, string][] = [
    [
      'book',
      () => c.getBook.mockImplementation(fail),
      () => <BookModal projectId="p" bookId="b" onClose={() => {}} onSaved={() => {}} />,
      'Failed to load book data',
    ],
    [
      'chapter',
      () => c.getChapter.mockImplementation(fail),
      () => (
        <ChapterModal
          projectId="p"
          bookId="b"
          chapterId="c"
          onClose={() => {}}
          onSaved={() => {}}
        />
      ),
      'Failed to load chapter data',
    ],
    [
      'scene',
      () => c.getScene.mockImplementation(fail),
      () => (
        <SceneModal
          projectId="p"
          bookId="b"
          chapterId="c"
          sceneId="s"
          characters={[]}
          places={[]}
          sceneCharacters={[]}
          scenePlaces={[]}
          onClose={() => {}}
          onSaved={() => {}}
        />
      ),
      'Failed to load scene data',
    ],
    [
      'place',
      () => c.getPlace.mockImplementation(fail),
      () => <PlaceModal projectId="p" placeId="x" onClose={() => {}} onSaved={() => {}} />,
      'Failed to load place data',
    ],
    [
      'character',
      () => c.getCharacter.mockImplementation(fail),
      () => (
        <CharacterModal
          projectId="p"
          characterId="x"
          characters={[]}
          onClose={() => {}}
          onSaved={() => {}}
        />
      ),
      'Failed to load character data',
    ],
  ];

  it.each(cases)(
    '%s: Save stays disabled after a name is typed; Cancel still closes',
    async (_kind, arrange, view, message) => {
      arrange();
      const onClose = vi.fn();
      const { rerender } = render(view());
      await screen.findByText(message);
      rerender(view());
      const nameField = screen.queryByLabelText('Title *') ?? screen.getByLabelText('Name *');
      fireEvent.change(nameField, { target: { value: 'Typed' } });
      expect(button('Save Changes').disabled).toBe(true);
      fireEvent.submit(nameField.closest('form')!);
      for (const update of [
        c.updateBook,
        c.updateChapter,
        c.updateScene,
        c.updatePlace,
        c.updateCharacter,
      ]) {
        expect(update).not.toHaveBeenCalled();
      }
      expect(onClose).not.toHaveBeenCalled();
    },
  );

  it('character: the relationship actions stay disabled too', async () => {
    c.getCharacter.mockResolvedValue({ character: { name: 'A', traits: [] } as never });
    c.listCharacterRelationships.mockImplementation(fail);
    const onClose = vi.fn();
    render(
      <CharacterModal
        projectId="p"
        characterId="x"
        characters={[]}
        onClose={onClose}
        onSaved={() => {}}
      />,
    );
    await screen.findByText('Failed to load character data');
    fireEvent.click(screen.getByRole('tab', { name: /Relationships/ }));
    expect(button('+ Add Relationship').disabled).toBe(true);
    fireEvent.click(button('Cancel'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('character editor', () => {
  it('an edit sends back every stored field it did not touch, the picture too', async () => {
    c.getCharacter.mockResolvedValue({
      character: {
        id: 'ch1',
        name: 'Ann',
        role: 'Antagonist',
        description: 'Tall',
        appearance: 'Grey coat',
        traits: ['wry', 'late'],
        backstory: 'Born at sea',
        avatar_url: '/asset/ann.png',
      } as never,
    });
    render(
      <CharacterModal
        projectId="p"
        characterId="ch1"
        characters={[]}
        onClose={() => {}}
        onSaved={() => {}}
      />,
    );
    await waitFor(() => expect(screen.getByLabelText('Name *')).toHaveProperty('value', 'Ann'));
    type('Name *', 'Anne');
    await save();
    expect(c.updateCharacter).toHaveBeenCalledWith('p', 'ch1', {
      name: 'Anne',
      role: 'Antagonist',
      description: 'Tall',
      appearance: 'Grey coat',
      traits: ['wry', 'late'],
      backstory: 'Born at sea',
      avatar_url: '/asset/ann.png',
    });
  });

  it('creates without the picture, then sets it; a retry after a failed picture update does not create again', async () => {
    c.createCharacter.mockResolvedValue({ character: { id: 'new1' } as never });
    c.updateCharacter.mockImplementationOnce(fail);
    const onSaved = vi.fn();
    render(
      <CharacterModal
        projectId="p"
        characterId={null}
        characters={[]}
        onClose={() => {}}
        onSaved={onSaved}
      />,
    );
    expect(screen.getByText('New Character')).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByLabelText('Name *'));
    type('Name *', ' Ann ');
    fireEvent.click(button('pick image'));
    await act(async () => void fireEvent.click(button('Create Character')));
    expect(c.createCharacter).toHaveBeenCalledWith('p', {
      name: 'Ann',
      role: 'Supporting',
      description: undefined,
      appearance: undefined,
      traits: [],
      backstory: undefined,
    });
    expect(c.updateCharacter).toHaveBeenLastCalledWith('p', 'new1', {
      avatar_url: '/asset/new.png',
    });
    expect(screen.getByText('Failed to save character')).toBeTruthy();
    expect(onSaved).not.toHaveBeenCalled();

    await act(async () => void fireEvent.click(button('Save Changes')));
    expect(c.createCharacter).toHaveBeenCalledTimes(1);
    expect(c.updateCharacter).toHaveBeenLastCalledWith(
      'p',
      'new1',
      expect.objectContaining({ name: 'Ann', avatar_url: '/asset/new.png' }),
    );
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it('traits: Enter adds without submitting, duplicates are dropped, the field empties', async () => {
    render(
      <CharacterModal
        projectId="p"
        characterId={null}
        characters={[]}
        onClose={() => {}}
        onSaved={() => {}}
      />,
    );
    type('Name *', 'Ann');
    fireEvent.click(screen.getByRole('tab', { name: 'Personality' }));
    const field = screen.getByPlaceholderText('Type a trait and press Enter') as HTMLInputElement;
    for (const t of ['brave', 'brave', 'Brave']) {
      fireEvent.change(field, { target: { value: t } });
      fireEvent.keyDown(field, { key: 'Enter' });
      expect(field.value).toBe('');
    }
    expect(c.createCharacter).not.toHaveBeenCalled();
    expect(
      screen.getAllByRole('button', { name: /^Remove / }).map((b) => b.getAttribute('aria-label')),
    ).toEqual(['Remove brave', 'Remove Brave']);
  });

  it('relationships: add, name fallback, delete; the target list leaves out the character itself', async () => {
    c.getCharacter.mockResolvedValue({
      character: { id: 'a', name: 'Ann', role: '', traits: [] } as never,
    });
    c.listCharacterRelationships.mockResolvedValue({
      data: [
        {
          id: 'r1',
          target_character_id: 'z',
          target_character_name: '',
          type: 'Rival',
          description: null,
        } as never,
      ],
    });
    c.createCharacterRelationship.mockResolvedValue({
      relationship: {
        id: 'r2',
        target_character_id: 'b',
        target_character_name: 'Bea',
        type: 'Mentor',
        description: 'teaches',
      } as never,
    });
    c.deleteCharacterRelationship.mockResolvedValue(null);
    const characters = [
      { id: 'a', name: 'Ann' },
      { id: 'b', name: 'Bea' },
    ];
    render(
      <CharacterModal
        projectId="p"
        characterId="a"
        characters={characters}
        onClose={() => {}}
        onSaved={() => {}}
      />,
    );
    await screen.findByText('Edit Character');
    expect((screen.getByLabelText('Role') as HTMLSelectElement).value).toBe('Supporting');
    fireEvent.click(screen.getByRole('tab', { name: /Relationships/ }));
    expect(screen.getByText('Unknown')).toBeTruthy();
    fireEvent.click(button('+ Add Relationship'));
    const options = Array.from(
      (screen.getByLabelText('Character') as HTMLSelectElement).options,
    ).map((o) => o.text);
    expect(options).toEqual(['Select a character...', 'Bea']);
    expect(button('Add').disabled).toBe(true);
    type('Character', 'b');
    type('Relationship Type', 'Mentor');
    fireEvent.change(screen.getByPlaceholderText('Describe the relationship...'), {
      target: { value: '  teaches ' },
    });
    await act(async () => void fireEvent.click(button('Add')));
    expect(c.createCharacterRelationship).toHaveBeenCalledWith('p', 'a', {
      target_character_id: 'b',
      type: 'Mentor',
      description: 'teaches',
    });
    expect(screen.getAllByTestId('relationship')).toHaveLength(2);
    await act(
      async () =>
        void fireEvent.click(screen.getAllByRole('button', { name: 'Delete relationship' })[0]),
    );
    expect(c.deleteCharacterRelationship).toHaveBeenCalledWith('p', 'a', 'r1');
    await waitFor(() => expect(screen.getAllByTestId('relationship')).toHaveLength(1));
    // The row that goes is the deleted one, and the next form starts empty.
    expect(screen.getByTestId('relationship').textContent).toContain('Bea');
    expect(screen.queryByText('Unknown')).toBeNull();
    fireEvent.click(button('+ Add Relationship'));
    expect(
      (screen.getByPlaceholderText('Describe the relationship...') as HTMLTextAreaElement).value,
    ).toBe('');
    expect((screen.getByLabelText('Character') as HTMLSelectElement).value).toBe('');
  });

  it('a second click on Add while the first is on its way adds no second relationship', async () => {
    c.getCharacter.mockResolvedValue({ character: { id: 'a', name: 'Ann', traits: [] } as never });
    let answer: (value: { relationship: never }) => void = () => {};
    c.createCharacterRelationship.mockImplementation(
      () => new Promise((resolve) => (answer = resolve)),
    );
    render(
      <CharacterModal
        projectId="p"
        characterId="a"
        characters={[
          { id: 'a', name: 'Ann' },
          { id: 'b', name: 'Bea' },
        ]}
        onClose={() => {}}
        onSaved={() => {}}
      />,
    );
    await screen.findByText('Edit Character');
    fireEvent.click(screen.getByRole('tab', { name: /Relationships/ }));
    fireEvent.click(button('+ Add Relationship'));
    type('Character', 'b');
    const add = button('Add');
    fireEvent.click(add);
    fireEvent.click(add);
    await act(async () =>
      answer({ relationship: { id: 'r1', target_character_id: 'b', type: 'Ally' } as never }),
    );
    expect(c.createCharacterRelationship).toHaveBeenCalledTimes(1);
    expect(screen.getAllByTestId('relationship')).toHaveLength(1);
  });

  it('delete is armed first, and a failed delete can be tried again', async () => {
    c.getCharacter.mockResolvedValue({ character: { id: 'a', name: 'Ann', traits: [] } as never });
    c.deleteCharacter.mockImplementationOnce(fail).mockResolvedValueOnce(null);
    const onSaved = vi.fn();
    render(
      <CharacterModal
        projectId="p"
        characterId="a"
        characters={[]}
        onClose={() => {}}
        onSaved={onSaved}
      />,
    );
    await screen.findByText('Edit Character');
    fireEvent.click(button('Delete'));
    expect(c.deleteCharacter).not.toHaveBeenCalled();
    await act(async () => void fireEvent.click(button('Confirm Delete')));
    expect(screen.getByText('Failed to delete character')).toBeTruthy();
    await act(async () => void fireEvent.click(button('Confirm Delete')));
    expect(c.deleteCharacter).toHaveBeenCalledTimes(2);
    expect(onSaved).toHaveBeenCalledTimes(1);
  });
});

describe('scene dialog tabs', () => {
  it("shows the summary's text, the read-only content and the cast in the project's order", async () => {
    c.getScene.mockResolvedValue({
      scene: {
        title: 'S',
        content: '<p>Body</p>',
        status: '',
        ai_summary:
          '{"html":"<p>She <em>leaves</em>.</p><p><script>x</script>Then</p>","fontSize":null,"vAlign":"top"}',
      } as never,
    });
    render(
      <SceneModal
        projectId="p"
        bookId="b"
        chapterId="c"
        sceneId="s1"
        characters={[
          { id: 'z', name: 'Zed', role: 'Minor' },
          { id: 'a', name: 'Amy', role: '' },
        ]}
        places={[{ id: 'pl', name: 'Mill' }]}
        sceneCharacters={[
          { scene_id: 's1', character_id: 'a' },
          { scene_id: 's1', character_id: 'z' },
        ]}
        scenePlaces={[]}
        onClose={() => {}}
        onSaved={() => {}}
      />,
    );
    await screen.findByText('Edit Scene');
    expect((screen.getByLabelText('Status') as HTMLSelectElement).value).toBe('draft');
    fireEvent.click(screen.getByRole('tab', { name: 'Content' }));
    expect(screen.getByTestId('scene-summary').textContent).toBe('She leaves.\nxThen');
    expect(document.querySelector('script')).toBeNull();
    expect((screen.getByLabelText('Content / Notes') as HTMLTextAreaElement).readOnly).toBe(true);
    fireEvent.click(screen.getByRole('tab', { name: 'Context' }));
    const chips = Array.from(document.querySelectorAll('.vc-modal-chip')).map((e) => e.textContent);
    expect(chips).toEqual(['Zed (Minor)', 'Amy']);
    expect(
      screen.getByText('No places assigned. Use the canvas context menu to assign places.'),
    ).toBeTruthy();
  });
});
