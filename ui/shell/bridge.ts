// The page's only way to the native side: requests to the page's own origin.
// Commands go to POST /ipc/<name> and shell services to POST /shell/<service>;
// an answer of status 200 carries the JSON result, a refusal (status 400) carries
// the error text as a JSON string. Every failure rejects with one plain text, so
// views can show what they caught without unpacking it.

import { generationHeaders, noteAnswerHeaders, noteRefusal } from './databaseGeneration';

export type CommandArgs = Record<string, unknown>;

export interface SaveDialogFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  defaultPath?: string;
  title?: string;
  filters?: SaveDialogFilter[];
}

export interface SendOptions {
  /** The send may outlive the page (a last save as it unloads), when its body is small enough. */
  keepalive?: boolean;
}

// What a request body may be: text or bytes held in memory. The window's scheme
// handler reads a body only when it is marked as such, since a blob body (a Blob,
// a File, form data holding one) cannot be read there and would end the program.
type InlineBody = string | Uint8Array<ArrayBuffer> | ArrayBuffer;
const INLINE_BODY_HEADER = 'X-Vesprel-Body';

// Browsers refuse a keepalive request above 64 KiB of body in flight; a larger
// one is sent the ordinary way rather than not at all.
const KEEPALIVE_LIMIT = 60 * 1024;

async function post(
  address: string,
  body: InlineBody,
  contentType: string,
  options: SendOptions = {},
  extraHeaders: Record<string, string> = {},
): Promise<unknown> {
  const init: RequestInit = {
    method: 'POST',
    headers: { 'Content-Type': contentType, [INLINE_BODY_HEADER]: 'inline', ...extraHeaders },
    body,
  };
  if (
    options.keepalive &&
    typeof body === 'string' &&
    new TextEncoder().encode(body).length <= KEEPALIVE_LIMIT
  ) {
    init.keepalive = true;
  }
  let response: Response;
  try {
    response = await fetch(address, init);
  } catch (error) {
    throw `Request to ${address} failed: ${error instanceof Error ? error.message : String(error)}`;
  }
  if (address.startsWith('/ipc/')) noteAnswerHeaders(response.headers);
  const text = await response.text();
  if (!response.ok) throw refusalText(response.status, text);
  if (text === '') return null;
  try {
    return JSON.parse(text);
  } catch {
    throw `Unreadable answer from ${address}: ${text.slice(0, 200)}`;
  }
}

// A refusal's body is the error as a JSON string; anything else (a proxy page, an
// empty 403) is passed on as text with the status, never as an empty rejection.
function refusalText(status: number, body: string): string {
  try {
    const parsed: unknown = JSON.parse(body);
    if (typeof parsed === 'string') return parsed;
  } catch {
    // not JSON: fall through
  }
  return body.trim() !== '' ? body : `Request failed with status ${status}`;
}

// A lone UTF-16 surrogate (half of an emoji, pasted alone) is no character: the
// native side could not store it, so every such text is sent with U+FFFD in its
// place, as String.prototype.toWellFormed does.
const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
// JSON.stringify writes a lone surrogate as an escape such as \ud83d.
const loneSurrogateEscape = /\\ud[89a-f][0-9a-f]{2}/i;

function wellFormedJson(value: unknown): string {
  const json = JSON.stringify(value);
  if (json === undefined || !loneSurrogateEscape.test(json)) return json;
  return JSON.stringify(value, (_key, item: unknown) =>
    typeof item === 'string' ? item.replace(loneSurrogate, '\uFFFD') : item,
  );
}

function postJson(address: string, value: unknown, options: SendOptions = {}): Promise<unknown> {
  return post(address, wellFormedJson(value), 'application/json', options);
}

// Commands sent and not yet answered. The window's close waits for them
// (beforeClose.ts): a request still on its way when the view goes is dropped.
const unanswered = new Set<Promise<unknown>>();

async function postCommand(address: string, args: CommandArgs, options: SendOptions) {
  const headers = generationHeaders();
  try {
    return await post(address, wellFormedJson(args), 'application/json', options, headers);
  } catch (error) {
    if (typeof error === 'string') noteRefusal(error);
    throw error;
  }
}

/** Sends one named command with its arguments and resolves with its answer. */
export function invoke<T = unknown>(
  command: string,
  args: CommandArgs = {},
  options: SendOptions = {},
): Promise<T> {
  const sent = postCommand(`/ipc/${encodeURIComponent(command)}`, args, options);
  unanswered.add(sent);
  const answered = () => unanswered.delete(sent);
  sent.then(answered, answered);
  return sent as Promise<T>;
}

/** Resolves once every command sent so far has answered or failed. */
export async function commandsAnswered(): Promise<void> {
  await Promise.all([...unanswered].map((sent) => sent.catch(() => undefined)));
}

/** The absolute path of the application-data folder. */
export function appDataDir(): Promise<string> {
  return postJson('/shell/app_data_dir', {}) as Promise<string>;
}

/** Joins path pieces with the platform's separator. */
export function joinPath(...parts: string[]): Promise<string> {
  return postJson('/shell/join_path', { parts }) as Promise<string>;
}

/** Creates a folder (with its parents when recursive); an existing one is no error. */
export async function mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
  await postJson('/shell/mkdir', { path, recursive: options.recursive ?? false });
}

/** Writes the bytes to the file at the absolute path, replacing it. */
export async function writeFile(path: string, bytes: Uint8Array | ArrayBuffer): Promise<void> {
  // A view of shared or pooled memory is copied into bytes of its own.
  const body = bytes instanceof Uint8Array ? new Uint8Array(bytes) : bytes;
  await post(
    `/shell/write_file?path=${encodeURIComponent(path)}`,
    body,
    'application/octet-stream',
  );
}

/** Asks the author where to save; resolves with the chosen path, or null when cancelled. */
export function saveDialog(options: SaveDialogOptions = {}): Promise<string | null> {
  return postJson('/shell/save_dialog', options) as Promise<string | null>;
}

/** Opens an http, https or mailto address in the system's default application. */
export async function openUrl(url: string): Promise<void> {
  await postJson('/shell/open_url', { url });
}

/** The address under which the page shows a stored file (an uploaded image). */
export function convertFileSrc(path: string): string {
  return `/asset/${encodeURIComponent(path)}`;
}
