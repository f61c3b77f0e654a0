// The button that opens a matter page's text editor, showing the start of its text.
import { isBlankMatterText } from '../export/layout';
import { textStart } from '../shell/textStart';

export function matterPreview(text: string): string {
  return text.length > 60 ? `${textStart(text, 60)}…` : text;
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
