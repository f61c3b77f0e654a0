// Colours of the non-scene nodes: notes, frames, and character role pills.
export const CHARACTER_COLOR = '#C17F3E';
export const CHARACTER_BODY = '#FDF8F2';
export const PLACE_COLOR = '#4A9E6E';
export const PLACE_BODY = '#F5FAF7';
export const SCENE_BODY = '#F9F5F0';
export const WARM_GOLD = '#C17F3E';

export interface NoteColors {
  background: string;
  fold: string;
  tape: string;
  accent: string;
  text: string;
}

export const NOTE_PALETTE: Record<string, NoteColors> = {
  yellow: {
    background: '#FDF6E3',
    fold: '#EBE0B0',
    tape: 'rgba(181,160,48,0.18)',
    accent: '#B5A030',
    text: '#5C5424',
  },
  rose: {
    background: '#FDF2F0',
    fold: '#E8C4BE',
    tape: 'rgba(193,112,112,0.16)',
    accent: '#C17070',
    text: '#6B3A3A',
  },
  sky: {
    background: '#F0F6FA',
    fold: '#BDD4E8',
    tape: 'rgba(90,140,174,0.16)',
    accent: '#5A8CAE',
    text: '#2F4F65',
  },
  sage: {
    background: '#F2F7F4',
    fold: '#BFD8C8',
    tape: 'rgba(90,142,110,0.16)',
    accent: '#5A8E6E',
    text: '#2F4F3A',
  },
  peach: {
    background: '#FDF5EE',
    fold: '#E8D0B8',
    tape: 'rgba(193,127,62,0.16)',
    accent: '#C17F3E',
    text: '#6B4A24',
  },
  lavender: {
    background: '#F5F2FA',
    fold: '#D4C8E8',
    tape: 'rgba(123,94,167,0.16)',
    accent: '#7B5EA7',
    text: '#453060',
  },
};
export const NOTE_COLORS = Object.keys(NOTE_PALETTE);

export function notePalette(color: string | null | undefined): NoteColors {
  return (
    (color && Object.hasOwn(NOTE_PALETTE, color) ? NOTE_PALETTE[color] : null) ??
    NOTE_PALETTE.yellow
  );
}

export interface FrameColors {
  background: string;
  border: string;
  header: string;
  text: string;
}

export const FRAME_PALETTE: Record<string, FrameColors> = {
  teal: {
    background: 'rgba(43,76,94,0.03)',
    border: 'rgba(43,76,94,0.15)',
    header: 'rgba(43,76,94,0.08)',
    text: '#2B4C5E',
  },
  gold: {
    background: 'rgba(193,127,62,0.03)',
    border: 'rgba(193,127,62,0.15)',
    header: 'rgba(193,127,62,0.08)',
    text: '#C17F3E',
  },
  charcoal: {
    background: 'rgba(45,42,38,0.02)',
    border: 'rgba(45,42,38,0.12)',
    header: 'rgba(45,42,38,0.06)',
    text: '#2D2A26',
  },
  sage: {
    background: 'rgba(90,142,110,0.03)',
    border: 'rgba(90,142,110,0.15)',
    header: 'rgba(90,142,110,0.08)',
    text: '#5A8E6E',
  },
  rose: {
    background: 'rgba(193,112,112,0.03)',
    border: 'rgba(193,112,112,0.15)',
    header: 'rgba(193,112,112,0.08)',
    text: '#C17070',
  },
  lavender: {
    background: 'rgba(123,94,167,0.03)',
    border: 'rgba(123,94,167,0.15)',
    header: 'rgba(123,94,167,0.08)',
    text: '#7B5EA7',
  },
};
export const FRAME_COLORS = Object.keys(FRAME_PALETTE);

export function framePalette(color: string | null | undefined): FrameColors {
  return (
    (color && Object.hasOwn(FRAME_PALETTE, color) ? FRAME_PALETTE[color] : null) ??
    FRAME_PALETTE.teal
  );
}

const ROLE_PILLS: Record<string, { background: string; text: string }> = {
  protagonist: { background: '#FBBF2433', text: '#B45309' },
  antagonist: { background: '#F8717133', text: '#B91C1C' },
  supporting: { background: '#38BDF833', text: '#0369A1' },
  mentor: { background: '#A78BFA33', text: '#6D28D9' },
  love_interest: { background: '#FB718533', text: '#E11D48' },
  narrator: { background: '#2DD4BF33', text: '#0F766E' },
};

export function rolePill(role: string): { background: string; text: string; label: string } {
  const key = role.toLowerCase();
  const colors = Object.hasOwn(ROLE_PILLS, key)
    ? ROLE_PILLS[key]
    : { background: '#FFFFFF26', text: 'rgba(255,255,255,0.8)' };
  return { ...colors, label: role.replace('_', ' ') };
}

export function sceneCountLabel(count: number): string {
  return `${count}${count === 1 ? ' scene' : ' scenes'}`;
}
