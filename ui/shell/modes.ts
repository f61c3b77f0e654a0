// The three modes of the project page, in tab order, and how the `mode` query
// value picks one.
export const modes = ['plan', 'write', 'finalize'] as const;

export type Mode = (typeof modes)[number];

export const modeLabels: Record<Mode, string> = {
  plan: 'Plan',
  write: 'Write',
  finalize: 'Finalize',
};

/** "edit" is an older name of Write; anything unknown, empty or absent is Plan. */
export function modeFromQuery(value: string | null): Mode {
  if (value === 'edit') return 'write';
  return (modes as readonly string[]).includes(value ?? '') ? (value as Mode) : 'plan';
}
