// The cast a scene dialog shows, taken from the host's copy of the project:
// in the order of the project's lists, not of the link rows.

export function castCharacters<T extends { id: string }>(
  characters: T[],
  sceneCharacters: { scene_id: string; character_id: string }[],
  sceneId: string,
): T[] {
  const linked = new Set(
    sceneCharacters.filter((l) => l.scene_id === sceneId).map((l) => l.character_id),
  );
  return characters.filter((c) => linked.has(c.id));
}

export function castPlaces<T extends { id: string }>(
  places: T[],
  scenePlaces: { scene_id: string; place_id: string }[],
  sceneId: string,
): T[] {
  const linked = new Set(scenePlaces.filter((l) => l.scene_id === sceneId).map((l) => l.place_id));
  return places.filter((p) => linked.has(p.id));
}
