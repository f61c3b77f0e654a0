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

/**
 * The mode the address names right now. A mode switch changes the address before
 * React has drawn the other mode (a navigation may wait for a transition), so a
 * key handler of a mode asks the address, not its last render, whether it is shown.
 */
export function modeInAddress(): Mode {
  const hash = window.location.hash;
  const query = hash.includes('?') ? hash.slice(hash.indexOf('?') + 1) : '';
  return modeFromQuery(new URLSearchParams(query).get('mode'));
}
