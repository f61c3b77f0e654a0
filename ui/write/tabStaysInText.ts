// Tab and Shift+Tab in a rich text: past the text the browser takes the focus to
// the next button (Write's Next scene or the toolbar's Focus switch, the print
// preview's switch behind a matter page's editor), where the Space of the words
// typed next presses it and the words go elsewhere or nowhere. Tab stays in the
// text; in a list the item's own Tab keys, of the default priority, come first
// and nest it.
import { Extension } from '@tiptap/core';

export const TabStaysInText = Extension.create({
  name: 'tabStaysInText',
  priority: 50,
  addKeyboardShortcuts() {
    return { Tab: () => true, 'Shift-Tab': () => true };
  },
});
