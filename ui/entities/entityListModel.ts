// The character and place lists' filter and footer count.

export function filterByName<T extends { name: string }>(entries: T[], filter: string): T[] {
  if (filter.trim() === '') return entries;
  // The typed text is not trimmed: a trailing blank narrows to names with one.
  const needle = filter.toLowerCase();
  return entries.filter((e) => (e.name ?? '').toLowerCase().includes(needle));
}

export function countLabel(count: number, noun: string): string {
  return `${count}${noun}${count === 1 ? '' : 's'}`;
}
