// The writing surface of one open scene: toolbar, text, focus switch and the
// bottom bar with the chapter position, title, save badge and word figures. A
// fresh screen is made for every opened scene.
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
} from 'react';
import { modeForKeys } from '../shell/modes';
import type { Editor } from '@tiptap/react';
import { useIsMobile } from '../shell/useIsMobile';
import { replayKeys } from '../canvas/heldKeys';
import type { EditStart } from '../canvas/useEditStart';
import { EditorToolbar } from './EditorToolbar';
import { SaveStatusBadge } from './SaveStatusBadge';
import { SceneTextEditor } from './SceneTextEditor';
import {
  countHtmlWords,
  countTextWords,
  nextOpeningCount,
  readingMinutes,
  sessionWords,
} from './sceneHtml';
import type { ScenePair } from './autosave';
import { unsavedChangeOf, useAutosave } from './useAutosave';
import { CollapseIcon, ExpandIcon, NextIcon, PrevIcon } from './writeIcons';

type EditorDocument = Editor['state']['doc'];

export type ScreenMode = 'editing' | 'writing';

export interface ScreenScene {
  id: string;
  chapter_id: string;
  title: string | null;
  content: string | null;
}

/** A restored title and text to put into the screen (a new object each time). */
export interface ScreenRestore {
  title: string;
  content: string;
}

export interface SceneEditorScreenProps {
  projectId: string;
  bookId: string | null;
  scene: ScreenScene;
  chapterScenes: { id: string; title: string | null }[];
  onNavigateScene: (sceneId: string) => void;
  onModeChange?: (mode: ScreenMode) => void;
  onContentChange?: (html: string) => void;
  onEditorRef?: (editor: Editor | null) => void;
  restore?: ScreenRestore | null;
  /** Keys typed since a revision was clicked: taken at the caret once `restore` is in (or as the text is, when none came). */
  restoreKeys?: EditStart | null;
  /** Grows each time Write is shown after another mode; `scene` is then read again. */
  shown?: number;
  /** The scene no longer exists: the text stays shown, read-only, and nothing is saved. */
  gone?: boolean;
  /** A save was answered that the scene no longer exists. */
  onGone?: () => void;
  /** False while another mode is shown: the keys typed there are not this screen's. */
  active?: boolean;
  /** The scene was opened by a key while writing: the caret goes into its text. */
  focusText?: boolean;
  /** The keys typed while the scene loaded, for its text (the author's own, in order). */
  heldKeys?: EditStart | null;
  /** The keys typed since Write's tab was pressed: the text takes the caret and them. */
  tabKeys?: EditStart | null;
  /** Told each title and text as it is stored. */
  onSaved?: (pair: ScenePair) => void;
  /**
   * Given a reader of the text as last handed to the save; answers what removes it.
   * Once the waiting saves are stored it reads exactly the stored text, which
   * `onContentChange` tells only after a pause in the typing.
   */
  addSaveText?: (read: () => string) => () => void;
}

const contentNotifyMs = 1000;
// The editor's text is read out (its HTML written, its words counted) when typing
// pauses this long, and at least this often while it goes on, not on every key:
// in a long scene that read costs many times what the key does.
const typingPauseMs = 250;
const typingReadMs = 1000;

// Counted once per document: the screen draws many times for each text, and a
// long scene's count costs more than the drawing. A document never changes, so
// its count holds for as long as it is kept.
const wordsOfDocument = new WeakMap<EditorDocument, number>();

function editorWords(editor: Editor): number {
  const doc = editor.state.doc;
  let words = wordsOfDocument.get(doc);
  if (words === undefined) {
    words = countTextWords(doc.textBetween(0, doc.content.size, ' ', ' '));
    wordsOfDocument.set(doc, words);
  }
  return words;
}

export function SceneEditorScreen({
  projectId,
  bookId,
  scene,
  chapterScenes,
  onNavigateScene,
  onModeChange,
  onContentChange,
  onEditorRef,
  restore,
  restoreKeys = null,
  shown = 0,
  gone = false,
  onGone,
  active = true,
  focusText = false,
  heldKeys = null,
  tabKeys = null,
  onSaved,
  addSaveText,
}: SceneEditorScreenProps) {
  const mobile = useIsMobile();
  const [mode, setMode] = useState<ScreenMode>('editing');
  // Words of an earlier visit that never reached the database come back with it.
  const [carried] = useState(() => unsavedChangeOf(scene.id));
  const [title, setTitle] = useState(() => carried?.title ?? scene.title ?? '');
  const [text, setText] = useState(() => carried?.content ?? scene.content ?? '');
  const [editor, setEditor] = useState<Editor | null>(null);
  const [openingCount, setOpeningCount] = useState<number | null>(null);
  const titleRef = useRef(title);
  const textRef = useRef(text);
  const notifyTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const takeTextRef = useRef<() => void>(() => {});
  const autosave = useAutosave({
    projectId,
    bookId,
    chapterId: scene.chapter_id,
    sceneId: scene.id,
    carried,
    takeText: () => takeTextRef.current(),
    onSaved,
  });
  const { debouncedSave, refreshText, isWaiting } = autosave;
  const onGoneRef = useRef(onGone);
  useEffect(() => {
    onGoneRef.current = onGone;
  });
  useEffect(() => {
    if (autosave.gone) onGoneRef.current?.();
  }, [autosave.gone]);
  useEffect(() => {
    // Without an update event: making the text read-only is no edit of it.
    if (editor && !editor.isDestroyed && editor.isEditable === gone)
      editor.setEditable(!gone, false);
  }, [editor, gone]);
  // Edits made on this screen, so a scene read again is taken only while none came since.
  const edits = useRef(0);

  const onContentChangeRef = useRef(onContentChange);
  const onModeChangeRef = useRef(onModeChange);
  const onEditorRefRef = useRef(onEditorRef);
  useEffect(() => {
    onContentChangeRef.current = onContentChange;
    onModeChangeRef.current = onModeChange;
    onEditorRefRef.current = onEditorRef;
  });

  useEffect(() => addSaveText?.(() => textRef.current), [addSaveText]);

  // Once per screen: the text as it opened.
  useEffect(() => {
    onContentChangeRef.current?.(textRef.current);
    const timer = notifyTimer;
    return () => {
      if (timer.current) clearTimeout(timer.current);
    };
  }, []);

  useEffect(() => {
    onModeChangeRef.current?.(mode);
  }, [mode]);

  const handleText = useCallback(
    (html: string) => {
      edits.current++;
      textRef.current = html;
      setText(html);
      debouncedSave(titleRef.current, html);
      if (notifyTimer.current) clearTimeout(notifyTimer.current);
      notifyTimer.current = setTimeout(() => {
        notifyTimer.current = null;
        onContentChangeRef.current?.(html);
      }, contentNotifyMs);
    },
    [debouncedSave],
  );

  // Keys typed whose text is not read out of the editor yet, since when, and the
  // timer that reads it.
  const editorInstance = useRef<Editor | null>(null);
  const typedSince = useRef<number | null>(null);
  const readTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const takeText = useCallback(() => {
    if (readTimer.current) clearTimeout(readTimer.current);
    readTimer.current = null;
    if (typedSince.current === null) return;
    typedSince.current = null;
    const current = editorInstance.current;
    if (!current || current.isDestroyed) return;
    const html = current.getHTML();
    textRef.current = html;
    setText(html);
    refreshText(titleRef.current, html);
  }, [refreshText]);
  useEffect(() => {
    takeTextRef.current = takeText;
  }, [takeText]);

  // A key records the change at once (the badge, the save timer); its text follows.
  const handleEdit = useCallback(() => {
    edits.current++;
    const now = Date.now();
    typedSince.current ??= now;
    debouncedSave(titleRef.current, textRef.current);
    if (readTimer.current) clearTimeout(readTimer.current);
    const wait = Math.min(typingPauseMs, typedSince.current + typingReadMs - now);
    readTimer.current = setTimeout(takeText, Math.max(0, wait));
    if (notifyTimer.current) clearTimeout(notifyTimer.current);
    notifyTimer.current = setTimeout(() => {
      notifyTimer.current = null;
      takeText();
      onContentChangeRef.current?.(textRef.current);
    }, contentNotifyMs);
  }, [debouncedSave, takeText]);
  useEffect(
    () => () => {
      if (readTimer.current) clearTimeout(readTimer.current);
    },
    [],
  );

  const handleTitle = (value: string) => {
    takeText();
    edits.current++;
    titleRef.current = value;
    setTitle(value);
    debouncedSave(value, textRef.current);
  };

  const handleEditorRef = useCallback((instance: Editor | null) => {
    editorInstance.current = instance;
    setEditor(instance);
    onEditorRefRef.current?.(instance);
  }, []);

  // A restore replaces title and text as an ordinary edit, so the autosave stores it.
  // A restore is a command from the workspace, handled like the author's own edit.
  const appliedRestore = useRef<ScreenRestore | null>(null);
  /* eslint-disable react-hooks/set-state-in-effect */
  useEffect(() => {
    if (!restore || appliedRestore.current === restore) return;
    appliedRestore.current = restore;
    titleRef.current = restore.title;
    setTitle(restore.title);
    if (editor && !editor.isDestroyed) {
      editor.commands.setContent(restore.content, { emitUpdate: false });
      handleText(editor.getHTML());
    } else {
      handleText(restore.content);
    }
  }, [restore, editor, handleText]);
  /* eslint-enable react-hooks/set-state-in-effect */

  // Write shown again with nothing typed here still waiting: the scene read then is
  // at least as new as this screen's words, and another mode may have changed it (a
  // title set on the board). The screen takes it, so a later save does not put the
  // older title or text back. Anything typed after that moment keeps the screen's.
  const readAgain = useRef<{ shown: number; edits: number } | null>(null);
  useEffect(() => {
    if (shown === 0 || readAgain.current?.shown === shown) return;
    readAgain.current = isWaiting() ? null : { shown, edits: edits.current };
  }, [shown, isWaiting]);
  useEffect(() => {
    const read = readAgain.current;
    if (gone || !read || read.edits !== edits.current || isWaiting()) return;
    const storedTitle = scene.title ?? '';
    if (storedTitle !== titleRef.current.trim()) {
      titleRef.current = storedTitle;
      setTitle(storedTitle);
    }
    const storedText = scene.content ?? '';
    if (storedText !== textRef.current) {
      textRef.current = storedText;
      setText(storedText);
      onContentChangeRef.current?.(storedText);
    }
  }, [scene, isWaiting, gone]);

  const index = chapterScenes.findIndex((s) => s.id === scene.id);
  const previous = index > 0 ? chapterScenes[index - 1] : null;
  const next = index >= 0 && index < chapterScenes.length - 1 ? chapterScenes[index + 1] : null;

  // The scene keys that change which scene is open belong to the workspace, which
  // also hears them while the next scene loads.
  useEffect(() => {
    if (!active) return;
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.key !== '\\') return;
      if (modeForKeys() !== 'write') return;
      event.preventDefault();
      setMode((m) => (m === 'editing' ? 'writing' : 'editing'));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [active]);

  // Whether the author has had the caret in this text: a text shown again takes
  // the keys where it was left, not at its end.
  const caretPlaced = useRef(false);
  useEffect(() => {
    if (!editor) return;
    const placed = () => {
      caretPlaced.current = true;
    };
    editor.on('focus', placed);
    return () => {
      editor.off('focus', placed);
    };
  }, [editor]);
  const takeKeys = useCallback(
    (editor: Editor, held: EditStart | null, keepCaret = false) => {
      const { keys, focused: waiting } = held?.release() ?? { keys: [], focused: true };
      // The author went elsewhere meanwhile: the caret stays there.
      if (!waiting) return;
      editor.commands.focus(keepCaret && caretPlaced.current ? null : 'end');
      // Now, not a frame later: the next key goes into the text.
      editor.view.focus();
      if (!gone) replayKeys(editor.view, keys);
    },
    [gone],
  );
  // The title is the page's last field: the browser's Tab would take the focus
  // round to the top bar, where the Space of the words typed next presses its
  // first button and leaves the project, and Shift+Tab to the Next scene button,
  // where it opens the next scene for the rest of the words. Either way the
  // words go on into the text.
  const tabIntoText = (event: ReactKeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
    if (!editor || editor.isDestroyed || gone) return;
    event.preventDefault();
    editor.commands.focus(caretPlaced.current ? null : 'end');
    editor.view.focus();
  };
  const focused = useRef(false);
  useEffect(() => {
    if (!focusText || focused.current || !editor || editor.isDestroyed) return;
    focused.current = true;
    takeKeys(editor, heldKeys);
  }, [focusText, editor, heldKeys, takeKeys]);
  // Each hold is released once, and then no longer given.
  useEffect(() => {
    if (tabKeys && editor && !editor.isDestroyed) takeKeys(editor, tabKeys, true);
  }, [tabKeys, editor, takeKeys]);
  // After the restore's own effect, so the keys go into the restored text.
  useEffect(() => {
    if (restoreKeys && editor && !editor.isDestroyed) takeKeys(editor, restoreKeys, true);
  }, [restoreKeys, editor, takeKeys]);

  // The text state changes with every edit, so the count follows it.
  const textWords = useMemo(() => countHtmlWords(text), [text]);
  const words = editor && !editor.isDestroyed ? editorWords(editor) : textWords;
  const opening = nextOpeningCount(openingCount, words);
  if (opening !== openingCount) setOpeningCount(opening);
  const session = sessionWords(opening, words);
  const writing = mode === 'writing';

  return (
    <div className={mobile ? 'scene-screen scene-screen--narrow' : 'scene-screen'}>
      <div className="scene-screen__body">
        {/* The switch shares the toolbar's row rather than lying over it, so no
            button (nor, on narrow windows, the workspace's bar) ever covers it. */}
        <div
          className={
            writing ? 'scene-screen__head scene-screen__head--focus' : 'scene-screen__head'
          }
        >
          {!writing && <EditorToolbar editor={editor} />}
          <button
            type="button"
            className={writing ? 'focus-switch focus-switch--on' : 'focus-switch'}
            title={writing ? 'Exit focus mode (⌘\\)' : 'Focus mode (⌘\\)'}
            // The caret stays where it was: with the focus on the switch, the Space
            // of the words typed next pressed it again and was lost to the text.
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => setMode(writing ? 'editing' : 'writing')}
          >
            {writing ? <CollapseIcon /> : <ExpandIcon />}
            {writing ? 'Exit Focus' : 'Focus'}
          </button>
        </div>
        <div className="scene-screen__text">
          <SceneTextEditor
            content={text}
            writingMode={writing}
            onUpdate={handleText}
            onEdit={handleEdit}
            editorRef={handleEditorRef}
          />
        </div>
      </div>
      <div className="scene-bar">
        <div className="scene-bar__left">
          {chapterScenes.length > 1 && (
            <>
              <button
                type="button"
                className="scene-bar__nav"
                aria-label="Previous scene"
                title={previous ? `Previous: ${previous.title ?? ''} (⌘⇧[)` : undefined}
                disabled={!previous}
                onClick={() => previous && onNavigateScene(previous.id)}
              >
                <PrevIcon />
              </button>
              <span className="scene-bar__position">
                {index + 1} / {chapterScenes.length}
              </span>
              <button
                type="button"
                className="scene-bar__nav"
                aria-label="Next scene"
                title={next ? `Next: ${next.title ?? ''} (⌘⇧])` : undefined}
                disabled={!next}
                onClick={() => next && onNavigateScene(next.id)}
              >
                <NextIcon />
              </button>
            </>
          )}
          {!mobile && (
            <>
              {chapterScenes.length > 1 && <span className="scene-bar__divider" />}
              <input
                className="scene-bar__title"
                value={title}
                readOnly={gone}
                placeholder="Scene title…"
                aria-label="Scene title"
                onChange={(event) => handleTitle(event.target.value)}
                onKeyDown={tabIntoText}
              />
            </>
          )}
        </div>
        <div className="scene-bar__middle">
          {!gone && <SaveStatusBadge status={autosave.status} />}
        </div>
        <div className="scene-bar__right">
          {!mobile && session > 0 && (
            <span className="scene-bar__session" title="Words written this session">
              +{session.toLocaleString()} session
            </span>
          )}
          <span title="Total word count">{words.toLocaleString()} words</span>
          {!mobile && (
            <>
              <span aria-hidden="true">·</span>
              <span title="Estimated reading time">
                {readingMinutes(words).toLocaleString()} min read
              </span>
            </>
          )}
        </div>
      </div>
    </div>
  );
}
