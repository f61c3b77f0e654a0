// Pure parts of the character editor: traits, relationship names and the
// fields each save sends.
import type { CharacterRelationship } from '../shell/records';

export type { CharacterRelationship };

export const CHARACTER_ROLES = ['Protagonist', 'Antagonist', 'Supporting', 'Minor'] as const;
export const RELATIONSHIP_TYPES = [
  'Ally',
  'Rival',
  'Family',
  'Romantic',
  'Mentor',
  'Student',
  'Other',
] as const;

export interface CharacterLike {
  id: string;
  name: string;
  role?: string | null;
}

export function addTrait(traits: string[], typed: string): string[] {
  const trait = typed.trim();
  if (trait === '' || traits.includes(trait)) return traits;
  return [...traits, trait];
}

export function removeTrait(traits: string[], trait: string): string[] {
  return traits.filter((t) => t !== trait);
}

export function relationshipTargetName(
  relationship: Pick<CharacterRelationship, 'target_character_id' | 'target_character_name'>,
  characters: CharacterLike[],
): string {
  if (relationship.target_character_name) return relationship.target_character_name;
  const target = characters.find((c) => c.id === relationship.target_character_id);
  return target?.name || 'Unknown';
}

export interface CharacterForm {
  name: string;
  role: string;
  description: string;
  appearance: string;
  traits: string[];
  backstory: string;
  picture: string | null;
}

function orNull(text: string): string | null {
  const t = text.trim();
  return t === '' ? null : t;
}

function orUndefined(text: string): string | undefined {
  const t = text.trim();
  return t === '' ? undefined : t;
}

// Every field is sent for an existing character, so an emptied text clears it.
export function characterUpdateFields(form: CharacterForm) {
  return {
    name: form.name.trim(),
    role: form.role,
    description: orNull(form.description),
    appearance: orNull(form.appearance),
    traits: form.traits,
    backstory: orNull(form.backstory),
    avatar_url: form.picture,
  };
}

export function characterCreateFields(form: CharacterForm) {
  return {
    name: form.name.trim(),
    role: form.role,
    description: orUndefined(form.description),
    appearance: orUndefined(form.appearance),
    traits: form.traits,
    backstory: orUndefined(form.backstory),
  };
}

export { orNull, orUndefined };
