// The editor rules shared by every canvas text box, added to the document once.
const STYLE_ID = 'vesprel-rich-editor-styles';

const RULES = `
.rich-editor .ProseMirror { outline: none; }
.rich-editor .ProseMirror:focus { outline: none; }
.rich-editor p { margin: 0; line-height: 1.4; }
.rich-editor .ProseMirror p.is-editor-empty:first-child::before,
.rich-editor .ProseMirror p.is-empty::before {
  content: attr(data-placeholder);
  float: left;
  height: 0;
  pointer-events: none;
  opacity: 0.35;
  font-style: italic;
}
`;

export function ensureRichEditorStyles(): void {
  if (typeof document === 'undefined' || document.getElementById(STYLE_ID)) return;
  const style = document.createElement('style');
  style.id = STYLE_ID;
  style.textContent = RULES;
  document.head.appendChild(style);
}
