// The autosave of one open scene, apart from React: a debounce timer after each
// change, a retry every 5000 ms with the newest text after a failure until a save
// succeeds, and one save in flight at a time so an older text can never be
// stored after a newer one.

export type SaveStatus = 'saved' | 'saving' | 'unsaved' | 'error';

export interface ScenePair {
  title: string;
  content: string;
}

export const retryMs = 5000;
export const defaultDebounceMs = 2500;

export interface AutosaveOptions {
  /** Sends the trimmed title and the text; rejects on failure. */
  send: (pair: ScenePair) => Promise<unknown>;
  /** False when the book or chapter id is missing: then nothing is ever saved. */
  canSave: boolean;
  debounceMs?: number;
  onStatus?: (status: SaveStatus) => void;
  /** Told the change that still waits for its save, or null once all is stored. */
  onPending?: (pair: ScenePair | null) => void;
  /** Called after each save that left nothing waiting. */
  onStored?: () => void;
  /** True for a failure that says the scene itself is gone: retrying cannot store it. */
  isGone?: (error: unknown) => boolean;
  /** The scene is gone: nothing more is sent, and what is typed stays with the screen. */
  onGone?: () => void;
}

const same = (a: ScenePair | null, b: ScenePair | null) =>
  a !== null && b !== null && a.title === b.title && a.content === b.content;

export class AutosaveController {
  private status: SaveStatus = 'saved';
  private timer: ReturnType<typeof setTimeout> | null = null;
  private lastSaved: ScenePair | null = null;
  private pending: ScenePair | null = null;
  private inFlight: Promise<unknown> | null = null;
  /** The screen has gone: no more status reports, no new changes. */
  private left = false;
  private abandoned = false;
  private gone = false;
  private readonly debounceMs: number;

  constructor(private readonly options: AutosaveOptions) {
    this.debounceMs = options.debounceMs ?? defaultDebounceMs;
  }

  getStatus(): SaveStatus {
    return this.status;
  }

  /** True while the newest change is not known to be stored. */
  isDirty(): boolean {
    return this.pending !== null && !same(this.pending, this.lastSaved);
  }

  /** True while a save of the newest change can still be sent and stored. */
  isWaiting(): boolean {
    return !this.abandoned && !this.gone && this.isDirty();
  }

  /** True once a save was answered that the scene no longer exists. */
  isGone(): boolean {
    return this.gone;
  }

  /** The newest change while it is not known to be stored, else null. */
  unsavedChange(): ScenePair | null {
    return !this.abandoned && this.isDirty() ? this.pending : null;
  }

  /** Records a change and (re)starts the debounce timer. */
  change(title: string, content: string): void {
    if (this.left || this.gone) return;
    this.pending = { title, content };
    this.setStatus('unsaved');
    this.reportPending();
    this.startTimer(this.debounceMs);
  }

  /**
   * Brings the waiting change's text up to date, keeping its timer: the change
   * was recorded when it was typed, its text is read out when typing pauses.
   */
  refresh(title: string, content: string): void {
    if (this.left) return;
    this.pending = { title, content };
    this.reportPending();
  }

  /** Saves at once; resolves with the answer, or undefined when nothing was sent or it failed. */
  saveNow(title: string, content: string): Promise<unknown> {
    if (this.left || this.gone) return Promise.resolve(undefined);
    this.pending = { title, content };
    this.clearTimer();
    return this.save();
  }

  /** Sends the waiting change at once; resolves true once everything typed is stored. */
  async flush(): Promise<boolean> {
    if (this.isWaiting()) {
      this.clearTimer();
      await this.save();
    }
    return !this.isWaiting();
  }

  /**
   * The screen goes away. A change not yet stored is sent at once; should that
   * fail, this controller goes on retrying in the background until it is stored
   * (or `abandon` is called), so leaving a scene never drops its last words.
   */
  leave(): void {
    this.left = true;
    this.clearTimer();
    if (this.isDirty()) void this.save();
  }

  /** Stops all further work (a newer session of the same scene has stored its text). */
  abandon(): void {
    this.left = true;
    this.abandoned = true;
    this.clearTimer();
  }

  private async save(): Promise<unknown> {
    if (!this.options.canSave) return undefined;
    // One save at a time: the next waits for the answer of the one in flight, then
    // sends whatever is newest by then.
    while (this.inFlight) await this.inFlight.catch(() => undefined);
    const pair = this.pending;
    if (pair === null || this.abandoned || this.gone) return undefined;
    if (same(pair, this.lastSaved)) {
      this.setStatus('saved');
      this.reportPending();
      return undefined;
    }
    this.setStatus('saving');
    const sent = this.options.send({ title: pair.title.trim(), content: pair.content });
    this.inFlight = sent;
    try {
      const answer = await sent;
      this.lastSaved = pair;
      if (this.isDirty()) {
        // A newer change came in meanwhile: its own timer (or a waiting save) sends it.
        this.setStatus('unsaved');
      } else {
        this.setStatus('saved');
        this.reportPending();
        this.options.onStored?.();
      }
      return answer;
    } catch (error) {
      if (this.abandoned) return undefined;
      if (this.options.isGone?.(error)) {
        // No retry can store words for a scene that is no longer there; the
        // close hook must not send them either.
        this.gone = true;
        this.clearTimer();
        if (!this.left) this.options.onPending?.(null);
        if (!this.left) this.options.onGone?.();
        return undefined;
      }
      this.setStatus('error');
      this.startTimer(retryMs);
      return undefined;
    } finally {
      if (this.inFlight === sent) this.inFlight = null;
    }
  }

  private startTimer(ms: number): void {
    this.clearTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.save();
    }, ms);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private reportPending(): void {
    // A gone scene's words stay on screen, but no close may send them.
    if (!this.left && !this.gone) this.options.onPending?.(this.isDirty() ? this.pending : null);
  }

  private setStatus(status: SaveStatus): void {
    if (this.status === status) return;
    this.status = status;
    if (!this.left) this.options.onStatus?.(status);
  }
}
