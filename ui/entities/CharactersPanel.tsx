// The "Characters" sidebar panel of the plan canvas.
import { EntityListPanel, type EntityListEntry } from './EntityListPanel';

export interface CharactersPanelProps {
  data: { characters: EntityListEntry[] };
  onOpenCharacterModal: (id?: string) => void;
  onDeleteCharacter?: (id: string) => void;
}

const TEXTS = {
  filterPlaceholder: 'Filter characters...',
  addTooltip: 'Add character',
  icon: '/icons/vesprel-icon-characters.svg',
  noMatch: 'No characters match',
  noneYet: 'No characters yet',
  firstEntry: '+ Add your first character',
  footerNoun: ' character',
};

export function CharactersPanel({
  data,
  onOpenCharacterModal,
  onDeleteCharacter,
}: CharactersPanelProps) {
  return (
    <EntityListPanel
      entries={data.characters ?? []}
      entityType="character"
      showRole
      texts={TEXTS}
      onOpen={onOpenCharacterModal}
      onDelete={onDeleteCharacter}
    />
  );
}
