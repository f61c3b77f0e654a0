import { describe, expect, it, vi } from 'vitest';
import type { CanvasConnection, CanvasData, PositionInput } from '../shell/records';
import {
  applyTemplate,
  mapWithConcurrency,
  sceneAreaTop,
  templateCounts,
  templateLayout,
  templateOrigin,
  withRetry,
  type TemplateClient,
} from './applyTemplate';
import { storyTemplates } from './storyTemplates';

const byId = (id: string) => storyTemplates.find((t) => t.id === id)!;

function fakeClient(failOn?: { command: string; times: number }) {
  const calls: { command: string; args: unknown[] }[] = [];
  let n = 0;
  let failures = 0;
  const record = <T>(command: string, answer: (id: string) => T) =>
    vi.fn(async (...args: unknown[]) => {
      calls.push({ command, args });
      if (failOn && failOn.command === command && failures < failOn.times) {
        failures++;
        throw 'database is locked';
      }
      return answer(`${command}-${++n}`);
    });
  const api = {
    createFrame: record('createFrame', (id) => ({ frame: { id } })),
    createNote: record('createNote', (id) => ({ note: { id } })),
    createCharacter: record('createCharacter', (id) => ({ character: { id } })),
    createPlace: record('createPlace', (id) => ({ place: { id } })),
    createBook: record('createBook', (id) => ({ book: { id } })),
    createChapter: record('createChapter', (id) => ({ chapter: { id } })),
    createScene: record('createScene', (id) => ({ scene: { id } })),
    updateScene: record('updateScene', () => null),
    assignCharacterToScene: record('assignCharacterToScene', () => null),
    assignPlaceToScene: record('assignPlaceToScene', () => null),
    saveCanvasPositions: record('saveCanvasPositions', () => null),
    saveCanvasConnections: record('saveCanvasConnections', () => null),
    fetchCanvasData: record('fetchCanvasData', () => ({ books: [] }) as unknown as CanvasData),
  } as unknown as TemplateClient;
  const of = (command: string) => calls.filter((c) => c.command === command);
  return { api, calls, of };
}

const noSleep = () => Promise.resolve();

describe('template data', () => {
  it('counts what each template makes', () => {
    expect(storyTemplates.map((t) => [t.id, templateCounts(t)])).toEqual([
      ['three-act', { chapters: 3, scenes: 14, characters: 3, places: 3, frames: 3, notes: 12 }],
      ['save-the-cat', { chapters: 4, scenes: 16, characters: 3, places: 3, frames: 4, notes: 15 }],
      [
        'heros-journey',
        { chapters: 3, scenes: 14, characters: 3, places: 3, frames: 3, notes: 12 },
      ],
      ['story-circle', { chapters: 2, scenes: 6, characters: 3, places: 3, frames: 1, notes: 8 }],
    ]);
  });

  it('refers only to characters, places and frames the template has', () => {
    for (const t of storyTemplates) {
      for (const c of t.book!.chapters) {
        expect(t.frames[c.frameIndex]).toBeDefined();
        for (const s of c.scenes) {
          for (const r of s.characterRefs) expect(t.characters[r]).toBeDefined();
          for (const r of s.placeRefs) expect(t.places[r]).toBeDefined();
        }
      }
    }
  });

  it('starts scenes below the notes: 460 in grid frames, 800 in the circle', () => {
    expect(sceneAreaTop(byId('three-act').frames[0])).toBe(460);
    expect(sceneAreaTop(byId('story-circle').frames[0])).toBe(800);
    expect(sceneAreaTop({ ...byId('three-act').frames[0], notes: [] })).toBe(40);
  });
});

describe('layout', () => {
  it('puts the origin right of the widest node, or at (50, 50)', () => {
    const at = (x: number, width?: number): PositionInput => ({
      entity_type: 'scene',
      entity_id: 'a',
      x,
      y: 0,
      width,
    });
    expect(templateOrigin([])).toEqual({ x: 50, y: 50 });
    expect(templateOrigin([at(1000, 240)])).toEqual({ x: 1360, y: 50 });
    expect(templateOrigin([at(1000, 0)])).toEqual({ x: 1360, y: 50 });
    expect(templateOrigin([at(-500, 240)])).toEqual({ x: 50, y: 50 });
  });

  it('places frames, grid notes and scenes from the origin', () => {
    const layout = templateLayout(byId('three-act'), { x: 50, y: 50 });
    expect(layout.frames[1]).toEqual({ x: 790, y: 50, width: 700, height: 1200 });
    expect(layout.notes.slice(0, 4).map((r) => [r.x, r.y])).toEqual([
      [70, 90],
      [246, 90],
      [70, 290],
      [246, 290],
    ]);
    expect(layout.notes[0]).toMatchObject({ width: 160, height: 180 });
    expect(layout.scenes[0]).toEqual({ x: 80, y: 510, width: 240, height: 200 });
    expect(layout.scenes[5]).toMatchObject({ x: 820, y: 510 });
  });

  it('lays both Story Circle chapters in the one frame, 800 below its top', () => {
    const layout = templateLayout(byId('story-circle'), { x: 50, y: 50 });
    expect(layout.scenes[3]).toMatchObject({ x: 540, y: 50 + 800 + 370 });
  });
});

describe('withRetry and mapWithConcurrency', () => {
  it('waits 500, 1000, 2000, 4000 ms and passes on the fifth failure', async () => {
    const waits: number[] = [];
    const call = vi.fn(() => Promise.reject('busy'));
    await expect(
      withRetry(call, async (ms) => {
        waits.push(ms);
      }),
    ).rejects.toBe('busy');
    expect(call).toHaveBeenCalledTimes(5);
    expect(waits).toEqual([500, 1000, 2000, 4000]);
  });

  it('keeps at most n calls running and answers in list order', async () => {
    let running = 0;
    let peak = 0;
    const out = await mapWithConcurrency([5, 1, 4, 2, 3, 9, 7, 8], 3, async (v) => {
      running++;
      peak = Math.max(peak, running);
      await new Promise((r) => setTimeout(r, v));
      running--;
      return v * 10;
    });
    expect(peak).toBe(3);
    expect(out).toEqual([50, 10, 40, 20, 30, 90, 70, 80]);
  });
});

describe('applyTemplate', () => {
  const existing: CanvasConnection = {
    id: 'c1',
    project_id: 'p',
    from_type: 'character',
    from_id: 'x',
    to_type: 'scene',
    to_id: 'y',
    connection_type: 'character_to_scene',
    label: '',
    source_handle: null,
    target_handle: null,
  };

  it('creates the three-act set and saves positions and links after the current ones', async () => {
    const fake = fakeClient();
    const current: PositionInput = {
      entity_type: 'scene',
      entity_id: 'old',
      x: 1000,
      y: 0,
      width: 240,
      height: 200,
      collapsed: false,
    };
    await applyTemplate(
      'p',
      byId('three-act'),
      {
        positions: [current],
        connections: [existing],
      },
      { client: fake.api, sleep: noSleep },
    );

    expect(fake.of('createFrame')).toHaveLength(3);
    expect(fake.of('createNote')).toHaveLength(12);
    expect(fake.of('createCharacter')[0].args).toEqual([
      'p',
      expect.objectContaining({
        name: 'Eleanor',
        role: 'Protagonist',
        traits: ['curious', 'stubborn', 'compassionate'],
      }),
    ]);
    expect(fake.of('createPlace')).toHaveLength(3);
    expect(fake.of('createBook')[0].args[1]).toMatchObject({ title: 'Untitled Novel' });
    expect(fake.of('createChapter')).toHaveLength(3);
    expect(fake.of('createScene')).toHaveLength(14);
    expect(fake.of('createScene')[0].args[3]).toEqual({
      title: 'Morning in Willowbrook',
      mood: 'peaceful',
      time_of_day: 'morning',
    });

    const [positionsCall] = fake.of('saveCanvasPositions');
    const saved = positionsCall.args[1] as PositionInput[];
    expect(saved[0]).toBe(current);
    expect(saved.map((p) => p.entity_type)).toEqual([
      'scene',
      ...Array(3).fill('frame'),
      ...Array(12).fill('note'),
      ...Array(14).fill('scene'),
    ]);
    expect(saved[1]).toMatchObject({ x: 1360, y: 50, width: 700, height: 1200, collapsed: false });

    const [connectionsCall] = fake.of('saveCanvasConnections');
    const links = connectionsCall.args[1] as Record<string, unknown>[];
    expect(links).toHaveLength(14);
    expect(links[0]).toEqual({
      from_type: 'character',
      from_id: 'x',
      to_type: 'scene',
      to_id: 'y',
      connection_type: 'character_to_scene',
    });
    // Morning (x 30) -> Photograph (x 420) runs right; Photograph -> Warning (x 35) runs back.
    expect(links[1]).not.toHaveProperty('source_handle');
    expect(links[2]).toMatchObject({ source_handle: 'left-source', target_handle: 'right-target' });
    expect(fake.calls.at(-1)!.command).toBe('fetchCanvasData');
  });

  it("saves every scene at its own place, the later chapters' scenes too", async () => {
    const fake = fakeClient();
    const template = byId('three-act');
    await applyTemplate(
      'p',
      template,
      { positions: [], connections: [] },
      { client: fake.api, sleep: noSleep },
    );
    const sceneIds = await Promise.all(
      vi.mocked(fake.api.createScene).mock.results.map(async (r) => (await r.value).scene.id),
    );
    const saved = fake.of('saveCanvasPositions')[0].args[1] as PositionInput[];
    const place = (id: string) => {
      const p = saved.find((s) => s.entity_type === 'scene' && s.entity_id === id)!;
      return { x: p.x, y: p.y, width: p.width, height: p.height };
    };
    expect(sceneIds.map(place)).toEqual(templateLayout(template, templateOrigin([])).scenes);
  });

  it('gives a scene its summary and first character as point of view, and its cast', async () => {
    const fake = fakeClient();
    await applyTemplate(
      'p',
      byId('three-act'),
      { positions: [], connections: [] },
      {
        client: fake.api,
        sleep: noSleep,
      },
    );
    const eleanor = 'createCharacter-16';
    const mae = 'createCharacter-18';
    expect(fake.of('createCharacter').length).toBe(3);
    const photo = fake.of('updateScene')[1].args;
    expect(photo[4]).toEqual({
      ai_summary: expect.stringContaining('Mae'),
      pov_character_id: eleanor,
    });
    const sceneId = photo[3];
    expect(
      fake
        .of('assignCharacterToScene')
        .filter((c) => c.args[1] === sceneId)
        .map((c) => c.args[2]),
    ).toEqual([eleanor, mae]);
  });

  it('skips the scene update when a scene has neither summary nor characters', async () => {
    const fake = fakeClient();
    const base = byId('story-circle');
    const bare = {
      ...base,
      book: {
        ...base.book!,
        chapters: [
          {
            ...base.book!.chapters[0],
            scenes: [{ ...base.book!.chapters[0].scenes[0], content: '', characterRefs: [] }],
          },
        ],
      },
    };
    await applyTemplate(
      'p',
      bare,
      { positions: [], connections: [] },
      {
        client: fake.api,
        sleep: noSleep,
      },
    );
    expect(fake.of('updateScene')).toHaveLength(0);
    expect(fake.of('saveCanvasConnections')).toHaveLength(0);
  });

  it('retries a failing call and then goes on', async () => {
    const fake = fakeClient({ command: 'createBook', times: 2 });
    await applyTemplate(
      'p',
      byId('story-circle'),
      { positions: [], connections: [] },
      {
        client: fake.api,
        sleep: noSleep,
      },
    );
    expect(fake.of('createBook')).toHaveLength(3);
    expect(fake.of('createScene')).toHaveLength(6);
  });

  it('stops after five failures without saving the layout', async () => {
    const fake = fakeClient({ command: 'createChapter', times: 5 });
    await expect(
      applyTemplate(
        'p',
        byId('story-circle'),
        { positions: [], connections: [] },
        {
          client: fake.api,
          sleep: noSleep,
        },
      ),
    ).rejects.toBe('database is locked');
    expect(fake.of('createChapter')).toHaveLength(5);
    expect(fake.of('saveCanvasPositions')).toHaveLength(0);
  });
});
