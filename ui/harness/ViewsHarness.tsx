// A stand-in host for the story tree, the editors and the lists until the plan
// canvas hosts them: it does with each callback what the canvas will do, so
// the browser tests can drive the views against the real program. Reached only
// at "#/__views?e2e=1&projectId=<id>"; the route table sends anything else home.
import { useCallback, useEffect, useState, type DragEvent } from 'react';
import {
  createBook,
  createChapter,
  createScene,
  deleteCharacter,
  deletePlace,
  fetchCanvasData,
  reparentChapter,
  reparentScene,
  resequenceChapterScenes,
} from '../shell/commands';
import type { CanvasData } from '../shell/records';
import { CanvasDialogs, type CanvasDialog } from '../canvas/CanvasDialogs';
import { CharactersPanel } from '../entities/CharactersPanel';
import { PlacesPanel } from '../entities/PlacesPanel';
import { StoryTree, type CreateKind } from '../story_tree/StoryTree';
import { ENTITY_DRAG_TYPE, readEntityDragPayload } from '../story_tree/entityDragPayload';

export function ViewsHarness({ projectId }: { projectId: string }) {
  const [data, setData] = useState<CanvasData | null>(null);
  const [search, setSearch] = useState('');
  const [dialog, setDialog] = useState<CanvasDialog | null>(null);
  const [events, setEvents] = useState<string[]>([]);
  const log = (line: string) => setEvents((list) => [...list, line]);

  const reload = useCallback(() => {
    fetchCanvasData(projectId).then(setData, (error) => log(`load failed: ${error}`));
  }, [projectId]);
  useEffect(reload, [reload]);

  if (!data) return <p>Loading...</p>;

  const act = (what: string, call: Promise<unknown>) =>
    call.then(reload, (error) => log(`${what} failed: ${error}`));

  const onCreateEntity = (kind: CreateKind, title: string, parentId?: string) => {
    log(`create ${kind} ${title} ${parentId ?? ''}`.trim());
    if (kind === 'books') act('create', createBook(projectId, { title }));
    else if (kind === 'chapters' && parentId)
      act('create', createChapter(projectId, parentId, { title }));
    else if (kind === 'scenes' && parentId) {
      const bookId = data.chapters.find((c) => c.id === parentId)?.book_id ?? '';
      act('create', createScene(projectId, bookId, parentId, { title }));
    }
  };

  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    const payload = readEntityDragPayload(e.dataTransfer.getData(ENTITY_DRAG_TYPE));
    log(`dropped ${payload ? `${payload.entityType}:${payload.entityId}` : 'nothing'}`);
  };

  const close = () => setDialog(null);
  const saved = () => {
    log(`saved ${dialog?.kind}`);
    setDialog(null);
    reload();
  };

  return (
    <div style={{ display: 'flex', gap: 16, padding: 16 }}>
      <div style={{ width: 300 }}>
        <input
          aria-label="Search"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
          placeholder="Search"
        />
        <StoryTree
          data={data}
          search={search}
          onCreateEntity={onCreateEntity}
          onContextMenu={(_point, key, type) => log(`menu ${type} ${key}`)}
          onReparent={(moved, type, target) => {
            log(`reparent ${moved} ${target}`);
            const id = moved.slice(moved.indexOf(':') + 1);
            const targetId = target.slice(target.indexOf(':') + 1);
            act(
              'reparent',
              type === 'scene'
                ? reparentScene(projectId, id, targetId)
                : reparentChapter(projectId, id, targetId),
            );
          }}
          onReorderScenes={(chapterId, ids) => {
            log(`reorder ${chapterId} ${ids.join(',')}`);
            act(
              'reorder',
              resequenceChapterScenes(
                projectId,
                chapterId,
                ids.map((sceneId, i) => ({ scene_id: sceneId, sequence: i + 1 })),
              ),
            );
          }}
          onOpenInEditor={(sceneId) => log(`open in editor ${sceneId}`)}
          onOpenBookModal={(bookId) => setDialog({ kind: 'book', bookId })}
          onOpenChapterModal={(bookId, chapterId) =>
            setDialog({ kind: 'chapter', bookId, chapterId })
          }
          onOpenSceneModal={(bookId, chapterId, sceneId) =>
            setDialog({ kind: 'scene', bookId, chapterId, sceneId })
          }
        />
      </div>
      <div style={{ width: 240 }}>
        <CharactersPanel
          data={data}
          onOpenCharacterModal={(id) => setDialog({ kind: 'character', id: id ?? null })}
          onDeleteCharacter={(id) => act('delete', deleteCharacter(projectId, id))}
        />
        <PlacesPanel
          data={data}
          onOpenPlaceModal={(id) => setDialog({ kind: 'place', id: id ?? null })}
          onDeletePlace={(id) => act('delete', deletePlace(projectId, id))}
        />
      </div>
      <div
        data-testid="drop-zone"
        style={{ width: 200, height: 200, border: '1px dashed grey' }}
        onDragOver={(e) => {
          if (e.dataTransfer.types.includes(ENTITY_DRAG_TYPE)) {
            e.preventDefault();
            e.dataTransfer.dropEffect = 'move';
          }
        }}
        onDrop={onDrop}
      >
        Canvas
      </div>
      <ol data-testid="events">
        {events.map((line, i) => (
          <li key={i}>{line}</li>
        ))}
      </ol>
      <CanvasDialogs
        projectId={projectId}
        dialog={dialog}
        data={data}
        onClose={close}
        onSaved={saved}
      />
    </div>
  );
}
