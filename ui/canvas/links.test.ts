import { describe, expect, test } from 'vitest';
import {
  connectionsToInputs,
  connectionTypeFor,
  edgesToConnectionInputs,
  handleIdsForDirection,
  hasLink,
  hoverEmphasis,
  linkStyle,
} from './links';

describe('links', () => {
  test('the source kind decides the connection type', () => {
    expect(['note:n', 'scene:s', 'character:c', 'place:p'].map(connectionTypeFor)).toEqual([
      'scene_to_scene',
      'scene_to_scene',
      'character_to_scene',
      'place_to_scene',
    ]);
  });

  test('directions name the facing sides', () => {
    expect(handleIdsForDirection('left')).toEqual({
      sourceHandle: 'left-source',
      targetHandle: 'right-target',
    });
    expect(handleIdsForDirection('right')).toEqual({ sourceHandle: null, targetHandle: null });
  });

  test('a wider edge scale and hover', () => {
    const { width } = linkStyle('scene_to_scene');
    expect(width * 2).toBe(3);
    expect(hoverEmphasis(width * 2, 0.7).width).toBe(7.5);
  });

  test('board links become stored connections without repeats', () => {
    const edges = [
      { id: '1', source: 'scene:a', target: 'scene:b', data: {} },
      { id: '2', source: 'scene:a', target: 'scene:b', data: { connectionType: 'scene_to_scene' } },
      {
        id: '3',
        source: 'character:c',
        target: 'scene:b',
        sourceHandle: null,
        data: { connectionType: 'character_to_scene', label: '' },
      },
      { id: '4', source: 'scene:a', target: 'scene:b', sourceHandle: 'bottom', data: {} },
    ];
    expect(edgesToConnectionInputs(edges)).toEqual([
      {
        from_type: 'scene',
        from_id: 'a',
        to_type: 'scene',
        to_id: 'b',
        connection_type: 'scene_to_scene',
      },
      {
        from_type: 'character',
        from_id: 'c',
        to_type: 'scene',
        to_id: 'b',
        connection_type: 'character_to_scene',
      },
      {
        from_type: 'scene',
        from_id: 'a',
        to_type: 'scene',
        to_id: 'b',
        connection_type: 'scene_to_scene',
        source_handle: 'bottom',
      },
    ]);
    expect(hasLink(edges, 'character:c', 'scene:b', undefined, undefined)).toBe(true);
    expect(hasLink(edges, 'scene:b', 'scene:a', null, null)).toBe(false);
  });

  test('a link keeps its label and both handles, and differs from another by either handle', () => {
    const edges = [
      {
        id: '1',
        source: 'scene:a',
        target: 'scene:b',
        sourceHandle: 'bottom',
        targetHandle: 'top',
        data: { connectionType: 'scene_to_scene', label: 'the night after' },
      },
      { id: '2', source: 'scene:a', target: 'scene:b', sourceHandle: 'bottom', data: {} },
      {
        id: '3',
        source: 'scene:a',
        target: 'scene:b',
        sourceHandle: 'bottom',
        targetHandle: 'top',
      },
    ];
    expect(edgesToConnectionInputs(edges)).toEqual([
      {
        from_type: 'scene',
        from_id: 'a',
        to_type: 'scene',
        to_id: 'b',
        connection_type: 'scene_to_scene',
        label: 'the night after',
        source_handle: 'bottom',
        target_handle: 'top',
      },
      {
        from_type: 'scene',
        from_id: 'a',
        to_type: 'scene',
        to_id: 'b',
        connection_type: 'scene_to_scene',
        source_handle: 'bottom',
      },
    ]);
  });

  // Saves that add a link send every stored connection again: whatever is not
  // carried over here is gone from the file after the save.
  test('stored connections go back as they were stored', () => {
    type Stored = Parameters<typeof connectionsToInputs>[0][number];
    const stored: Stored = {
      from_type: 'character',
      from_id: 'c',
      to_type: 'scene',
      to_id: 's',
      connection_type: 'character_to_scene',
      label: 'her brother',
      source_handle: 'left-source',
      target_handle: 'right-target',
    };
    const cases: [Partial<Stored>, Record<string, unknown>][] = [
      [{}, { ...stored }],
      [
        { label: null, source_handle: null, target_handle: null },
        {
          from_type: 'character',
          from_id: 'c',
          to_type: 'scene',
          to_id: 's',
          connection_type: 'character_to_scene',
        },
      ],
      [
        { label: '', source_handle: '', target_handle: 'top' },
        {
          from_type: 'character',
          from_id: 'c',
          to_type: 'scene',
          to_id: 's',
          connection_type: 'character_to_scene',
          target_handle: 'top',
        },
      ],
      [{ connection_type: '' }, { ...stored, connection_type: 'scene_to_scene' }],
    ];
    for (const [change, expected] of cases)
      expect(connectionsToInputs([{ ...stored, ...change }])).toEqual([expected]);
  });
});
