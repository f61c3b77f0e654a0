// The canvas's background saves report a failure on the console and go on.
export function log(message: string) {
  return (error: unknown) => console.error(message, error);
}
