// A random version-4 UUID made on the page (temporary ids of optimistic records,
// names of uploaded files). The platform's own maker exists only in secure
// contexts, so a custom-scheme page may lack it; the fallback fills the template
// from the best random source there is.
export function generateUuid(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') {
    return crypto.randomUUID();
  }
  return 'xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx'.replace(/[xy]/g, (c) => {
    const r = randomNibble();
    return (c === 'x' ? r : (r & 0x3) | 0x8).toString(16);
  });
}

function randomNibble(): number {
  if (typeof crypto !== 'undefined' && typeof crypto.getRandomValues === 'function') {
    return crypto.getRandomValues(new Uint8Array(1))[0] & 0xf;
  }
  return Math.floor(Math.random() * 16);
}
