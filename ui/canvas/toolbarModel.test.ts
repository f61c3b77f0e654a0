import { describe, expect, it } from 'vitest';
import {
  CLOSED,
  edgeScaleLabel,
  fontScaleLabel,
  parseCreateDragPayload,
  presetTooltip,
  FRAME_PRESETS,
  toolbarReducer,
} from './toolbarModel';

describe('toolbar rules', () => {
  it('toggles and switches panels; a popover closes the panel', () => {
    let s = toolbarReducer(CLOSED, { type: 'panel', id: 'characters' });
    expect(s.panel).toBe('characters');
    s = toolbarReducer(s, { type: 'panel', id: 'places' });
    expect(s.panel).toBe('places');
    s = toolbarReducer(s, { type: 'popover', id: 'note' });
    expect(s).toEqual({ panel: null, popover: 'note' });
    s = toolbarReducer(s, { type: 'popover', id: 'frame' });
    expect(s).toEqual({ panel: null, popover: 'frame' });
    s = toolbarReducer({ panel: 'places', popover: null }, { type: 'panel', id: 'places' });
    expect(s.panel).toBeNull();
  });

  it('formats the display sliders', () => {
    expect(fontScaleLabel(1.15)).toBe('115%');
    expect(fontScaleLabel(0.85)).toBe('85%');
    expect(edgeScaleLabel(2)).toBe('2.0×');
    expect(edgeScaleLabel(0.6000000001)).toBe('0.6×');
  });

  it('reads create drags and refuses anything else', () => {
    expect(parseCreateDragPayload('{"createType":"frame","width":900,"height":600}')).toEqual({
      createType: 'frame',
      width: 900,
      height: 600,
    });
    expect(parseCreateDragPayload('{"createType":"note","color":"rose"}')).toEqual({
      createType: 'note',
      color: 'rose',
    });
    expect(parseCreateDragPayload('{"createType":"frame"}')).toBeNull();
    expect(parseCreateDragPayload('not json')).toBeNull();
    expect(presetTooltip(FRAME_PRESETS[2])).toBe('Large (900×600)');
  });
});
