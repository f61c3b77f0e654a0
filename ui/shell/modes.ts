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

// The mode a tab chose while the switch to it still waits for the saves of the
// mode being left. The window's shortcuts typed meanwhile are the chosen mode's:
// the mode being left, still drawn and named by the address, must not take them
// (the board's Ctrl+Z would undo a change the author no longer looks at).
let chosen: Mode | null = null;

/** A mode tab chose `mode`; null once the switch is over, made or given up. */
export function setModeChosen(mode: Mode | null): void {
  chosen = mode;
}

/** The mode whose shortcuts a key typed now is: the one a tab chose while its switch waits, else the one the address names. */
export function modeForKeys(): Mode {
  return chosen ?? modeInAddress();
}
