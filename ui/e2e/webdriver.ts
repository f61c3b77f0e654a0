// A small WebDriver client: the W3C protocol's HTTP commands that the window
// tests use, sent with fetch to WebKitWebDriver. An error answer rejects with
// the driver's error name and message.

export interface Session {
  driver: string;
  id: string;
}

/** A found element, as the protocol names it. */
export interface ElementRef {
  'element-6066-11e4-a52e-4f735466cecf': string;
}

async function send(method: string, url: string, body?: unknown): Promise<unknown> {
  const response = await fetch(url, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = (await response.json()) as { value: unknown };
  if (!response.ok) {
    const failure = answer.value as { error?: string; message?: string };
    throw new Error(`WebDriver ${method} ${url}: ${failure.error}: ${failure.message}`);
  }
  return answer.value;
}

export async function newSession(driver: string, capabilities: object): Promise<Session> {
  const value = (await send('POST', `${driver}/session`, {
    capabilities: { alwaysMatch: capabilities },
  })) as { sessionId: string };
  return { driver, id: value.sessionId };
}

export function command<T = unknown>(
  session: Session,
  method: string,
  path: string,
  body?: unknown,
): Promise<T> {
  return send(method, `${session.driver}/session/${session.id}${path}`, body) as Promise<T>;
}

export async function deleteSession(session: Session): Promise<void> {
  await send('DELETE', `${session.driver}/session/${session.id}`).catch(() => undefined);
}

/** Runs an async function body in the page: `args` are its arguments, its value the answer. */
export function executeAsync<T = unknown>(
  session: Session,
  body: string,
  args: unknown[] = [],
): Promise<T> {
  // The protocol hands the script a callback as its last argument.
  const script = `const done = arguments[arguments.length - 1];
    (async (...args) => { ${body} })(...Array.from(arguments).slice(0, -1)).then(done, (e) => done({ thrown: String(e) }));`;
  return command<T>(session, 'POST', '/execute/async', { script, args });
}

export function navigate(session: Session, url: string): Promise<unknown> {
  return command(session, 'POST', '/url', { url });
}

export function findAll(session: Session, css: string): Promise<ElementRef[]> {
  return command<ElementRef[]>(session, 'POST', '/elements', {
    using: 'css selector',
    value: css,
  });
}

export function findXPath(session: Session, xpath: string): Promise<ElementRef[]> {
  return command<ElementRef[]>(session, 'POST', '/elements', { using: 'xpath', value: xpath });
}

const elementId = (el: ElementRef) => el['element-6066-11e4-a52e-4f735466cecf'];

export function click(session: Session, el: ElementRef): Promise<unknown> {
  return command(session, 'POST', `/element/${elementId(el)}/click`, {});
}

export function sendKeys(session: Session, el: ElementRef, text: string): Promise<unknown> {
  return command(session, 'POST', `/element/${elementId(el)}/value`, { text });
}

export function rect(
  session: Session,
  el: ElementRef,
): Promise<{ x: number; y: number; width: number; height: number }> {
  return command(session, 'GET', `/element/${elementId(el)}/rect`);
}

/** Moves the mouse to `at` (viewport pixels), then does `then` with it. */
function mouseActions(session: Session, at: { x: number; y: number }, then: object[]) {
  return command(session, 'POST', '/actions', {
    actions: [
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', duration: 0, origin: 'viewport', x: at.x, y: at.y },
          ...then,
        ],
      },
    ],
  });
}

/** Presses the mouse on `from` (viewport pixels), moves it by (dx, dy) in steps and lets go. */
export function dragBy(
  session: Session,
  from: { x: number; y: number },
  dx: number,
  dy: number,
): Promise<unknown> {
  const steps = Array.from({ length: 10 }, (_, i) => ({
    type: 'pointerMove',
    duration: 20,
    origin: 'viewport',
    x: Math.round(from.x + (dx * (i + 1)) / 10),
    y: Math.round(from.y + (dy * (i + 1)) / 10),
  }));
  return mouseActions(session, from, [
    { type: 'pointerDown', button: 0 },
    ...steps,
    { type: 'pointerUp', button: 0 },
  ]);
}

/** Double-clicks at a point of the viewport. */
export function doubleClickAt(session: Session, at: { x: number; y: number }): Promise<unknown> {
  const press = [
    { type: 'pointerDown', button: 0 },
    { type: 'pointerUp', button: 0 },
  ];
  return mouseActions(session, at, [...press, ...press]);
}

/** Presses keys (WebDriver key values, e.g. "\uE003" for Backspace) wherever the focus is. */
export function pressKeys(session: Session, keys: string): Promise<unknown> {
  return command(session, 'POST', '/actions', {
    actions: [
      {
        type: 'key',
        id: 'keyboard',
        actions: [...keys].flatMap((value) => [
          { type: 'keyDown', value },
          { type: 'keyUp', value },
        ]),
      },
    ],
  });
}
