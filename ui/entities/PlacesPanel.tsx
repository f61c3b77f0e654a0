// The "Places" sidebar panel of the plan canvas.
import { EntityListPanel, type EntityListEntry } from './EntityListPanel';

export interface PlacesPanelProps {
  data: { places: EntityListEntry[] };
  onOpenPlaceModal: (id?: string) => void;
  onDeletePlace?: (id: string) => void;
}

const TEXTS = {
  filterPlaceholder: 'Filter places...',
  addTooltip: 'Add place',
  icon: '/icons/vesprel-icon-places.svg',
  noMatch: 'No places match',
  noneYet: 'No places yet',
  firstEntry: '+ Add your first place',
  footerNoun: ' place',
};

export function PlacesPanel({ data, onOpenPlaceModal, onDeletePlace }: PlacesPanelProps) {
  return (
    <EntityListPanel
      entries={data.places ?? []}
      entityType="place"
      showRole={false}
      texts={TEXTS}
      onOpen={onOpenPlaceModal}
      onDelete={onDeletePlace}
    />
  );
}
