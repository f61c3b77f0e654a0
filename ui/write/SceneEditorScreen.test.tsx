import { act, cleanup, render } from '@testing-library/react';
import type { Editor } from '@tiptap/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import * as bridge from '../shell/bridge';
import { flushBeforeClose } from '../shell/beforeClose';
import { saveWaiting } from '../shell/waitingSaves';
import type { EditStart } from '../canvas/useEditStart';
import { SceneEditorScreen } from './SceneEditorScreen';

vi.mock('../shell/bridge', () => ({
  invoke: vi.fn(),
  commandsAnswered: () => Promise.resolve(),
  convertFileSrc: (p: string) => p,
}));
const invoke = vi.mocked(bridge.invoke);

beforeEach(() => {
  vi.stubGlobal(
    'matchMedia',
    vi.fn(() => ({ matches: false, addEventListener: () => {}, removeEventListener: () => {} })),
  );
  invoke.mockReset();
  invoke.mockResolvedValue(null);
});
afterEach(cleanup);

async function openScreen() {
  let editor: Editor | null = null;
  const screen = (tabKeys: EditStart | null) => (
    <SceneEditorScreen
      projectId="p1"
      bookId="b1"
      scene={{ id: 's1', chapter_id: 'c1', title: 'Dawn', content: '<p>Gulls.</p>' }}
      chapterScenes={[{ id: 's1', title: 'Dawn' }]}
      onNavigateScene={() => {}}
      onEditorRef={(instance) => {
        editor = instance;
      }}
      tabKeys={tabKeys}
    />
  );
  const view = render(screen(null));
  await vi.waitFor(() => expect(editor).not.toBeNull());
  return {
    view,
    editor: editor as unknown as Editor,
    giveTabKeys: (start: EditStart) => view.rerender(screen(start)),
  };
}

const sentContents = () =>
  invoke.mock.calls
    .filter(([command]) => command === 'update_scene')
    .map(([, args]) => (args as { content?: string }).content);

describe('SceneEditorScreen', () => {
  // The text of a key is read out of the editor only when typing pauses; whatever
  // ends the typing at once must still carry the last key.
  it.each([
    ['the window closes', () => flushBeforeClose()],
    ['another mode is shown', () => saveWaiting()],
    ['the screen goes (another scene opens)', (close: () => void) => close()],
  ])('sends the last key typed when %s right after it', async (_, end) => {
    const { view, editor } = await openScreen();
    act(() => {
      editor.commands.insertContentAt(editor.state.doc.content.size - 1, ' Tide');
    });
    await act(async () => {
      await end(() => view.unmount());
    });
    expect(sentContents()).toContain('<p>Gulls. Tide</p>');
  });

  // Keys typed after the Write tab, while the mode came back: a text the author
  // had the caret in takes them there; one never entered, at its end.
  it.each([
    ['where the author left the caret', true, 1],
    ['at the end of a text never entered', false, '<p>Gulls.</p>'.length - 6],
  ])('gives the keys held since the Write tab %s', async (_, entered, caret) => {
    const { editor, giveTabKeys } = await openScreen();
    if (entered)
      act(() => {
        editor.commands.focus(1);
        // The test's document sends no focus event of its own.
        editor.view.dom.dispatchEvent(new FocusEvent('focus'));
        editor.view.dom.blur();
      });
    act(() => giveTabKeys({ point: null, release: () => ({ keys: [], focused: true }) }));
    expect(editor.state.selection.from).toBe(caret);
  });

  it('counts the words once typing pauses', async () => {
    const { view, editor } = await openScreen();
    act(() => {
      editor.commands.insertContentAt(editor.state.doc.content.size - 1, ' three four');
    });
    await vi.waitFor(() => expect(view.getByText('3 words')).toBeTruthy());
  });
});
