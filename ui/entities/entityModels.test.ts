import { describe, expect, it } from 'vitest';
import {
  addTrait,
  characterCreateFields,
  characterUpdateFields,
  relationshipTargetName,
  removeTrait,
} from './characterFormModel';
import { countLabel, filterByName } from './entityListModel';
import { nameInitial } from './nameInitial';
import { castCharacters, castPlaces } from './sceneCast';
import { summaryText } from './summaryText';

describe('name filter', () => {
  const people = [
    { id: '1', name: 'Joanna', role: '' },
    { id: '2', name: 'ANNE', role: '' },
    { id: '3', name: 'Bob', role: "Hannah's friend" },
    { id: '4', name: 'Ann Lee', role: '' },
    { id: '5', name: 'Ann', role: '' },
  ];
  const names = (filter: string) => filterByName(people, filter).map((p) => p.name);

  it.each([
    ['', ['Joanna', 'ANNE', 'Bob', 'Ann Lee', 'Ann']],
    ['   ', ['Joanna', 'ANNE', 'Bob', 'Ann Lee', 'Ann']],
    ['ann', ['Joanna', 'ANNE', 'Ann Lee', 'Ann']],
    ['ann ', ['Ann Lee']],
    ['zed', []],
  ])('%j shows %j', (filter, expected) => expect(names(filter)).toEqual(expected));

  it('counts the whole list', () => {
    expect(countLabel(5, ' place')).toBe('5 places');
    expect(countLabel(1, ' place')).toBe('1 place');
    expect(countLabel(0, ' character')).toBe('0 characters');
  });
});

describe('character form', () => {
  it('adds trimmed new traits only, case kept apart', () => {
    expect(addTrait(['brave'], '  kind ')).toEqual(['brave', 'kind']);
    expect(addTrait(['brave'], 'brave')).toEqual(['brave']);
    expect(addTrait(['brave'], 'Brave')).toEqual(['brave', 'Brave']);
    expect(addTrait(['brave'], '   ')).toEqual(['brave']);
    expect(removeTrait(['a', 'b', 'a'], 'a')).toEqual(['b']);
  });

  const form = {
    name: '  Ann  ',
    role: 'Minor',
    description: '   ',
    appearance: ' tall ',
    traits: ['x'],
    backstory: '',
    picture: null,
  };

  it('an update sends every field, emptied texts as null', () => {
    expect(characterUpdateFields(form)).toEqual({
      name: 'Ann',
      role: 'Minor',
      description: null,
      appearance: 'tall',
      traits: ['x'],
      backstory: null,
      avatar_url: null,
    });
  });

  it('a create leaves empty texts without a value and sends no picture', () => {
    const fields = characterCreateFields({ ...form, picture: 'asset://p' });
    expect(fields).toEqual({
      name: 'Ann',
      role: 'Minor',
      description: undefined,
      appearance: 'tall',
      traits: ['x'],
      backstory: undefined,
    });
    expect('avatar_url' in fields).toBe(false);
  });

  it.each([
    ['Named', 'c2', 'Named'],
    ['', 'c2', 'Bea'],
    ['', 'c3', 'Unknown'],
    [null, 'missing', 'Unknown'],
  ])('relationship name %j / %s -> %s', (stored, target, shown) => {
    const rel = { target_character_id: target, target_character_name: stored as string };
    const characters = [
      { id: 'c2', name: 'Bea' },
      { id: 'c3', name: '' },
    ];
    expect(relationshipTargetName(rel, characters)).toBe(shown);
  });
});

describe('scene cast', () => {
  it("keeps the order of the project's lists", () => {
    const characters = [
      { id: 'z', name: 'Zed' },
      { id: 'a', name: 'Amy' },
      { id: 'm', name: 'Max' },
    ];
    const links = [
      { scene_id: 's', character_id: 'a' },
      { scene_id: 's', character_id: 'z' },
      { scene_id: 'other', character_id: 'm' },
    ];
    expect(castCharacters(characters, links, 's').map((c) => c.id)).toEqual(['z', 'a']);
    expect(castPlaces([{ id: 'p' }], [{ scene_id: 't', place_id: 'p' }], 's')).toEqual([]);
  });
});

describe('summary text', () => {
  it.each([
    [null, ''],
    ['', ''],
    ['A plain summary', 'A plain summary'],
    [
      '{"html":"<p style=\\"text-align: left\\">First <strong>bold</strong></p><p>Second<br>line</p>","fontSize":null,"vAlign":"top"}',
      'First bold\nSecond\nline',
    ],
    [
      '{"html":"<p><img src=x onerror=alert(1)>Safe &lt;b&gt;</p>","fontSize":12,"vAlign":"center"}',
      'Safe <b>',
    ],
    ['{"html":"","fontSize":null,"vAlign":"center"}', ''],
    ['["not","an object"]', '["not","an object"]'],
    ['{"text":"no html key"}', '{"text":"no html key"}'],
  ])('%j shows %j', (stored, text) => expect(summaryText(stored)).toBe(text));
});

describe('name initial', () => {
  it.each([
    ['ann', 'A'],
    ['', ''],
    ['😀 Pip', '😀'],
    ['𝔄lba', '𝔄'],
    ['👩‍🚀 Mae', '👩‍🚀'],
    ['🇫🇷 Luc', '🇫🇷'],
    ['e\u0301mile', 'E\u0301'],
    ['ß', 'SS'],
    ['q', 'Q'],
    ['#\uFE0F\u20E3 Club', '#\uFE0F\u20E3'],
    ['\r\nIvo', '\r\n'],
  ])('%j shows %j', (name, initial) => {
    expect(nameInitial(name)).toBe(initial);
  });
});
