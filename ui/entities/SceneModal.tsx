// Edits a scene's details and image; shows its summary, its text and its cast.
import { useEffect, useMemo, useState } from 'react';
import { getScene, updateScene } from '../shell/commands';
import { ImageUploader } from '../shell/ImageUploader';
import { ModalFrame } from './ModalFrame';
import { LabelledField } from '../shell/LabelledField';
import { orNull } from './characterFormModel';
import { castCharacters, castPlaces } from './sceneCast';
import { summaryText } from './summaryText';

interface NamedCharacter {
  id: string;
  name: string;
  role?: string | null;
}
interface NamedPlace {
  id: string;
  name: string;
}

export interface SceneModalProps {
  projectId: string;
  bookId: string;
  chapterId: string;
  sceneId: string;
  characters: NamedCharacter[];
  places: NamedPlace[];
  sceneCharacters: { scene_id: string; character_id: string }[];
  scenePlaces: { scene_id: string; place_id: string }[];
  onClose: () => void;
  onSaved: () => void;
}

type SceneTab = 'details' | 'content' | 'context';

const TABS: { id: SceneTab; label: string }[] = [
  { id: 'details', label: 'Details' },
  { id: 'content', label: 'Content' },
  { id: 'context', label: 'Context' },
];

const STATUSES = [
  { value: 'draft', label: 'Draft' },
  { value: 'outline', label: 'Outline' },
  { value: 'revision', label: 'Revision' },
  { value: 'final', label: 'Final' },
];

export function SceneModal(props: SceneModalProps) {
  const { projectId, bookId, chapterId, sceneId, characters, places } = props;
  const [tab, setTab] = useState<SceneTab>('details');
  const [loading, setLoading] = useState(true);
  const [loadFailed, setLoadFailed] = useState(false);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState('');
  const [title, setTitle] = useState('');
  const [content, setContent] = useState('');
  const [mood, setMood] = useState('');
  const [timeOfDay, setTimeOfDay] = useState('');
  const [status, setStatus] = useState('draft');
  const [povCharacterId, setPovCharacterId] = useState('');
  const [summary, setSummary] = useState('');
  const [image, setImage] = useState<string | null>(null);

  const cast = useMemo(
    () => castCharacters(characters, props.sceneCharacters, sceneId),
    [characters, props.sceneCharacters, sceneId],
  );
  const castPlaceList = useMemo(
    () => castPlaces(places, props.scenePlaces, sceneId),
    [places, props.scenePlaces, sceneId],
  );
  const summaryShown = useMemo(() => summaryText(summary), [summary]);

  useEffect(() => {
    let live = true;
    getScene(projectId, bookId, chapterId, sceneId)
      .then(({ scene }) => {
        if (!live) return;
        setTitle(scene.title ?? '');
        setContent(scene.content ?? '');
        setMood(scene.mood ?? '');
        setTimeOfDay(scene.time_of_day ?? '');
        setStatus(scene.status || 'draft');
        setPovCharacterId(scene.pov_character_id ?? '');
        setSummary(scene.ai_summary ?? '');
        setImage(scene.image_url ?? null);
        setLoadFailed(false);
      })
      .catch(() => {
        if (!live) return;
        setError('Failed to load scene data');
        setLoadFailed(true);
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [projectId, bookId, chapterId, sceneId]);

  const submit = async () => {
    if (title.trim() === '' || loadFailed || saving) return;
    setSaving(true);
    setError('');
    try {
      // No content and no summary: the text is written in Write mode, the
      // summary on the canvas.
      await updateScene(projectId, bookId, chapterId, sceneId, {
        title: title.trim(),
        status,
        mood: orNull(mood),
        time_of_day: orNull(timeOfDay),
        pov_character_id: povCharacterId === '' ? null : povCharacterId,
        image_url: image ?? null,
      });
      props.onSaved();
    } catch {
      setError('Failed to save scene');
    } finally {
      setSaving(false);
    }
  };

  const tabs = (
    <div className="vc-modal-tabs" role="tablist">
      {TABS.map((t) => (
        <button
          key={t.id}
          type="button"
          role="tab"
          aria-selected={tab === t.id}
          className={tab === t.id ? 'vc-modal-tab vc-modal-tab-active' : 'vc-modal-tab'}
          onClick={() => setTab(t.id)}
        >
          {t.label}
        </button>
      ))}
    </div>
  );

  return (
    <ModalFrame
      title="Edit Scene"
      loading={loading}
      width={720}
      onClose={props.onClose}
      onSubmit={submit}
      error={error}
      submitLabel={saving ? 'Saving...' : 'Save Changes'}
      submitDisabled={saving || loadFailed || title.trim() === ''}
      tabs={tabs}
    >
      <div hidden={tab !== 'details'}>
        <div className="vc-modal-image">
          <ImageUploader
            projectId={projectId}
            currentUrl={image}
            onUploaded={setImage}
            entityType="scene"
            entityId={sceneId}
            shape="rounded"
            size={280}
          />
        </div>
        <LabelledField
          required
          id="scene-title"
          label="Title *"
          placeholder="Scene title"
          value={title}
          onChange={setTitle}
        />
        <LabelledField
          id="scene-status"
          label="Status"
          options={STATUSES.map((s) => [s.value, s.label] as const)}
          value={status}
          onChange={setStatus}
        />
        <div className="vc-modal-row">
          <div>
            <LabelledField
              id="scene-mood"
              label="Mood"
              placeholder="e.g. tense, joyful"
              value={mood}
              onChange={setMood}
            />
          </div>
          <div>
            <LabelledField
              id="scene-time"
              label="Time of Day"
              placeholder="e.g. dawn, night"
              value={timeOfDay}
              onChange={setTimeOfDay}
            />
          </div>
        </div>
        <LabelledField
          id="scene-pov"
          label="POV Character"
          options={[['', 'None'], ...characters.map((c) => [c.id, c.name] as const)]}
          value={povCharacterId}
          onChange={setPovCharacterId}
        />
      </div>

      <div hidden={tab !== 'content'}>
        {summaryShown !== '' && (
          <>
            <span className="vc-modal-label">AI Summary</span>
            <div className="vc-modal-summary" data-testid="scene-summary">
              {summaryShown}
            </div>
          </>
        )}
        <LabelledField
          id="scene-content"
          label="Content / Notes"
          rows={12}
          readOnly
          placeholder="Scene content, notes, or outline..."
          value={content}
        />
        <p className="vc-modal-hint">
          The scene&apos;s text is written in Write mode; it is shown here read-only.
        </p>
      </div>

      <div hidden={tab !== 'context'}>
        <span className="vc-modal-label">Characters in this Scene</span>
        <div className="vc-modal-chips">
          {cast.length === 0 ? (
            <em className="vc-modal-muted">
              No characters assigned. Use the canvas context menu to assign characters.
            </em>
          ) : (
            cast.map((c) => (
              <span key={c.id} className="vc-modal-chip vc-modal-chip-amber">
                {c.name}
                {c.role ? ` (${c.role})` : ''}
              </span>
            ))
          )}
        </div>
        <span className="vc-modal-label">Places in this Scene</span>
        <div className="vc-modal-chips">
          {castPlaceList.length === 0 ? (
            <em className="vc-modal-muted">
              No places assigned. Use the canvas context menu to assign places.
            </em>
          ) : (
            castPlaceList.map((p) => (
              <span key={p.id} className="vc-modal-chip vc-modal-chip-green">
                {p.name}
              </span>
            ))
          )}
        </div>
        <p className="vc-modal-hint">
          These characters and places are used as context when generating AI images for this scene.
        </p>
      </div>
    </ModalFrame>
  );
}
