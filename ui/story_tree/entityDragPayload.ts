// The drag data that names an existing record, written by the story tree and
// the character and place lists, and read by the plan canvas on a drop.

export const ENTITY_DRAG_TYPE = 'application/vesprel-entity';

export type EntityDragType = 'book' | 'chapter' | 'scene' | 'character' | 'place';

export interface EntityDragPayload {
  entityType: EntityDragType;
  entityId: string;
}

export function writeEntityDragPayload(
  dataTransfer: Pick<DataTransfer, 'setData' | 'effectAllowed'>,
  entityType: EntityDragType,
  entityId: string,
): void {
  const payload: EntityDragPayload = { entityType, entityId };
  dataTransfer.setData(ENTITY_DRAG_TYPE, JSON.stringify(payload));
  dataTransfer.effectAllowed = 'move';
}

const ENTITY_TYPES: readonly string[] = ['book', 'chapter', 'scene', 'character', 'place'];

// Null for anything that is not a well-formed payload, so a drop of foreign
// data is ignored rather than trusted.
export function readEntityDragPayload(text: string | null | undefined): EntityDragPayload | null {
  if (!text) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null) return null;
  const { entityType, entityId } = value as Record<string, unknown>;
  if (typeof entityType !== 'string' || !ENTITY_TYPES.includes(entityType)) return null;
  if (typeof entityId !== 'string' || entityId === '') return null;
  return { entityType: entityType as EntityDragType, entityId };
}
