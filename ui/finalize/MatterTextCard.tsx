// The button that opens a matter page's text editor, showing the start of its text.
import { isBlankMatterText } from '../export/layout';
import { htmlToPlainText } from '../export/exportUtils';
import { textStart } from '../shell/textStart';

/**
 * The start of a matter text as the author wrote it: the editor stores HTML, and
 * its tags and entities ("<p>", "&amp;") are none of the author's words.
 */
export function matterPreview(text: string): string {
  const words = htmlToPlainText(text).replace(/\s+/g, ' ').trim();
  return words.length > 60 ? `${textStart(words, 60)}…` : words;
}

export interface MatterTextCardProps {
  text: string;
  editLabel: string;
  addLabel: string;
  onClick: () => void;
}

export function MatterTextCard({ text, editLabel, addLabel, onClick }: MatterTextCardProps) {
  const blank = isBlankMatterText(text);
  return (
    <button type="button" className="matter-card" onClick={onClick}>
      {blank ? (
        <span className="matter-card__add">{addLabel}</span>
      ) : (
        <>
          <span className="matter-card__edit">{editLabel}</span>
          <span className="matter-card__text">{matterPreview(text)}</span>
        </>
      )}
    </button>
  );
}
