// The column beside the scene editor in write mode: a scene picker for the
// whole project, the chapter strip (progress, words this session, the daily
// goal) and six sections about the open scene — properties, summary, notes,
// revisions and its characters and places.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { purifier } from '../shell/purifier';
import {
  assignCharacterToScene,
  assignPlaceToScene,
  createManualRevision,
  fetchWritingStats,
  restoreRevision,
  unassignCharacterFromScene,
  unassignPlaceFromScene,
  updateScene,
} from '../shell/commands';
import { addWaitingSave, saveWaiting } from '../shell/waitingSaves';
import { onBeforeClose } from '../shell/beforeClose';
import { AppImage } from '../shell/AppImage';
import type { EditStart } from '../canvas/useEditStart';
import type {
  CanvasData,
  Character,
  Place,
  SceneDetail,
  SceneRevision,
  SceneWithTitles,
} from '../shell/records';
import { CharacterModal } from '../entities/CharacterModal';
import { PlaceModal } from '../entities/PlaceModal';
import { CompletedBar } from './CompletedBar';
import { DailyGoalRing } from './DailyGoalRing';
import { HistoryIcon, NoteIcon, SlidersIcon } from './panelIcons';
import { RevisionHistoryPanel } from './RevisionHistoryPanel';
import { parseRichTextContent } from './richTextContent';
import { SceneCastList, type CastEntry } from './SceneCastList';
import { readSceneNotes, writeSceneNotes } from './sceneNotes';
import { SceneSelector } from './SceneSelector';
import { SidePanelSection } from './SidePanelSection';
import {
  chapterWords,
  countHtmlWords,
  formatEditedAge,
  formatSessionWords,
  formatShortDate,
  isSceneCompleted,
  SCENE_STATUS_OPTIONS,
} from './sidePanelModel';
import { StatusDot } from './StatusDot';
import './panels.css';

/** What the workspace knows about the open scene once it has loaded it. */
export interface WriteSceneDetails {
  scene: SceneDetail;
  /**
   * Replaces the workspace's copy of the scene, given a function of the
   * previous one (a state setter holding the scene, or the scene or null).
   */
  setScene: (update: <T extends SceneDetail | null>(previous: T) => T) => void;
  bookId: string | null | undefined;
  perspectiveId?: string | null;
  activePerspective?: { ai_summary: string | null } | null;
  chapterScenes: Pick<SceneWithTitles, 'id' | 'status' | 'word_count'>[];
  sceneCharacters: Character[];
  scenePlaces: Place[];
  allCharacters: Character[];
  allPlaces: Place[];
  onRefetch: () => void;
}

export interface WriteSidePanelProps {
  data: CanvasData;
  selectedSceneId: string | null;
  onSelectScene: (sceneId: string) => void;
  sceneDetails: WriteSceneDetails | null;
  projectId: string;
  visible: boolean;
  sceneContent: string | null;
  /**
   * A revision was restored into the scene: its title and text, and the keys
   * typed since it was clicked (for the restored text).
   */
  onRestoreRevision: (
    sceneId: string,
    title: string,
    content: string,
    held: EditStart | null,
  ) => void;
  /** Holds the keys typed from now on, for the scene's text. */
  holdKeys?: () => EditStart;
  /** The text takes held keys as it is (a restore that did not happen). */
  giveKeys?: (held: EditStart) => void;
  /** Counts the automatic revisions the workspace has made, so the list reloads. */
  autoRevisions?: number;
  mobile?: boolean;
}

type SectionName = 'properties' | 'summary' | 'notes' | 'revisions' | 'characters' | 'places';
type TextField = 'mood' | 'time_of_day';
type PropertyFields = Partial<
  Pick<SceneDetail, 'status' | 'mood' | 'time_of_day' | 'pov_character_id'>
>;

const TYPING_SAVE_DELAY = 500;

function SectionIcon({ src }: { src: string }) {
  return <AppImage src={src} alt="" width={14} height={14} />;
}

type Refusal = 'restore' | 'snapshot';

const refusalText: Record<Refusal, string> = {
  restore: 'Not restored: the latest text could not be saved. Try again once it is saved.',
  snapshot: 'No snapshot saved: the latest text could not be saved. Try again once it is saved.',
};

interface Draft {
  sceneId: string;
  value: string;
}

export function WriteSidePanel({
  data,
  selectedSceneId,
  onSelectScene,
  sceneDetails,
  projectId,
  visible,
  sceneContent,
  onRestoreRevision,
  holdKeys,
  giveKeys,
  autoRevisions = 0,
  mobile = false,
}: WriteSidePanelProps) {
  const [openSection, setOpenSection] = useState<SectionName | null>(null);
  const [refreshKey, setRefreshKey] = useState(0);
  const [notes, setNotes] = useState<{ sceneId: string | null; text: string }>(() => ({
    sceneId: selectedSceneId,
    text: selectedSceneId ? readSceneNotes(selectedSceneId) : '',
  }));
  const [dailyGoal, setDailyGoal] = useState<{
    word_count: number | null;
    today_added: number;
  } | null>(null);
  const [baseline, setBaseline] = useState<{ sceneId: string; words: number } | null>(null);
  const [drafts, setDrafts] = useState<Partial<Record<TextField, Draft>>>({});
  const [characterEditorId, setCharacterEditorId] = useState<string | null>(null);
  const [placeEditorId, setPlaceEditorId] = useState<string | null>(null);
  // A restore or a snapshot refused because the words typed last could not be
  // stored first, and for which scene.
  const [refused, setRefused] = useState<{ sceneId: string; what: Refusal } | null>(null);

  const scene = sceneDetails?.scene ?? null;
  const perspectiveId = sceneDetails?.perspectiveId ?? null;

  // Notes typed whose write still waits for its timer, by scene: a scene
  // selected again meanwhile shows them, not the older text stored.
  const [unwrittenNotes, setUnwrittenNotes] = useState<Record<string, string>>({});

  // Reading the notes of a newly selected scene (during render, so the text
  // area never shows the previous scene's notes).
  if (notes.sceneId !== selectedSceneId) {
    setNotes({
      sceneId: selectedSceneId,
      text: selectedSceneId
        ? (unwrittenNotes[selectedSceneId] ?? readSceneNotes(selectedSceneId))
        : '',
    });
  }

  // Words since the scene was opened: the baseline is the first content known
  // for the selected scene since it was last selected.
  const [baselineFor, setBaselineFor] = useState(selectedSceneId);
  const currentWords = useMemo(
    () => (sceneContent === null ? null : countHtmlWords(sceneContent)),
    [sceneContent],
  );
  if (baselineFor !== selectedSceneId) {
    setBaselineFor(selectedSceneId);
    setBaseline(null);
  } else if (selectedSceneId && currentWords !== null && baseline?.sceneId !== selectedSceneId) {
    setBaseline({ sceneId: selectedSceneId, words: currentWords });
  }
  const sessionWords =
    currentWords !== null && baseline?.sceneId === selectedSceneId
      ? currentWords - baseline.words
      : null;

  useEffect(() => {
    let live = true;
    fetchWritingStats(projectId).then(
      (stats) => {
        if (live) setDailyGoal(stats.goals.daily);
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, [projectId]);

  // Pending writes belong to the scene they were typed for; each scene and
  // field has its own timer so switching scenes never drops one.
  const noteTimers = useRef(new Map<string, { timer: number; text: string }>());
  const fieldTimers = useRef(new Map<string, { timer: number; send: () => Promise<void> }>());

  useEffect(() => {
    const notesPending = noteTimers.current;
    const fieldsPending = fieldTimers.current;
    // Leaving the workspace or closing the window writes what is still waiting at once.
    const writeWaiting = () => {
      for (const [sceneId, { timer, text }] of notesPending) {
        window.clearTimeout(timer);
        writeSceneNotes(sceneId, text);
      }
      notesPending.clear();
      for (const { timer, send } of fieldsPending.values()) {
        window.clearTimeout(timer);
        void send();
      }
      fieldsPending.clear();
    };
    const removeHook = onBeforeClose(writeWaiting);
    return () => {
      removeHook();
      writeWaiting();
    };
  }, []);

  // A mode switch (or a restore) waits for these as for the scene's text, so
  // the next mode reads the mood and time just typed.
  useEffect(() => {
    const fieldsPending = fieldTimers.current;
    return addWaitingSave({
      isWaiting: () => fieldsPending.size > 0,
      save: async () => {
        const sends = [...fieldsPending.values()].map(({ timer, send }) => {
          window.clearTimeout(timer);
          return send();
        });
        await Promise.all(sends);
        return true;
      },
    });
  }, []);

  const changeNotes = (text: string) => {
    if (!selectedSceneId) return;
    const sceneId = selectedSceneId;
    setNotes({ sceneId, text });
    setUnwrittenNotes((unwritten) => ({ ...unwritten, [sceneId]: text }));
    const pending = noteTimers.current.get(sceneId);
    if (pending) window.clearTimeout(pending.timer);
    const timer = window.setTimeout(() => {
      noteTimers.current.delete(sceneId);
      writeSceneNotes(sceneId, text);
      setUnwrittenNotes((unwritten) => {
        if (unwritten[sceneId] !== text) return unwritten;
        const rest = { ...unwritten };
        delete rest[sceneId];
        return rest;
      });
    }, TYPING_SAVE_DELAY);
    noteTimers.current.set(sceneId, { timer, text });
  };

  /**
   * Puts one field into the workspace's copy and stores it; a failure reloads.
   * Settles once the store has answered.
   */
  const saveField = useCallback(
    async (details: WriteSceneDetails, fields: PropertyFields) => {
      const { bookId, scene: target } = details;
      if (!bookId) return;
      const sceneId = target.id;
      details.setScene(<T extends SceneDetail | null>(previous: T): T =>
        previous && previous.id === sceneId ? { ...previous, ...fields } : previous,
      );
      await updateScene(projectId, bookId, target.chapter_id, sceneId, fields).catch(() =>
        details.onRefetch(),
      );
    },
    [projectId],
  );

  const typeField = (field: TextField, value: string) => {
    if (!sceneDetails) return;
    const details = sceneDetails;
    const sceneId = details.scene.id;
    setDrafts((d) => ({ ...d, [field]: { sceneId, value } }));
    const key = `${sceneId}:${field}`;
    const pending = fieldTimers.current.get(key);
    if (pending) window.clearTimeout(pending.timer);
    const send = () => {
      fieldTimers.current.delete(key);
      const saved = saveField(details, { [field]: value === '' ? null : value });
      setDrafts((d) => (d[field]?.sceneId === sceneId ? { ...d, [field]: undefined } : d));
      return saved;
    };
    const timer = window.setTimeout(() => void send(), TYPING_SAVE_DELAY);
    fieldTimers.current.set(key, { timer, send });
  };

  const fieldValue = (field: TextField): string => {
    const draft = drafts[field];
    if (draft && scene && draft.sceneId === scene.id) return draft.value;
    return (scene?.[field] as string | null | undefined) ?? '';
  };

  /**
   * Runs a revision step on the selected scene once the words still waiting for
   * their autosave are stored: a restore point or a snapshot copies the stored
   * text, and without them it would not hold what the author typed last (a
   * restore would even replace the only copy). While they cannot be stored the
   * step is refused and the panel says so.
   */
  const afterTypedTextStored = async (
    what: Refusal,
    step: (sceneId: string) => Promise<void>,
    held: EditStart | null = null,
  ) => {
    // Keys typed since the click that the step did not take go back to the text.
    const giveBack = () => {
      if (held) giveKeys?.(held);
    };
    if (!selectedSceneId) return giveBack();
    const sceneId = selectedSceneId;
    setRefused(null);
    try {
      if (!(await saveWaiting())) {
        setRefused({ sceneId, what });
        return giveBack();
      }
      await step(sceneId);
      setRefreshKey((k) => k + 1);
    } catch {
      // Nothing changes on the page; the list stays as it was.
      giveBack();
    }
  };

  const previewRevision = (revision: SceneRevision, held: EditStart | null) =>
    afterTypedTextStored(
      'restore',
      async (sceneId) => {
        const answer = await restoreRevision(projectId, sceneId, revision.id);
        onRestoreRevision(sceneId, answer.scene.title, answer.scene.content, held);
      },
      held,
    );

  // The keys typed after the click belong after the restore: held until the
  // restored text has the caret, they cannot go into the text it replaces.
  const pickStart = () => {
    const held = holdKeys?.() ?? null;
    return (revision: SceneRevision | null) => {
      if (revision) void previewRevision(revision, held);
      else if (held) giveKeys?.(held);
    };
  };

  const createSnapshot = (label?: string) =>
    afterTypedTextStored('snapshot', async (sceneId) => {
      await createManualRevision(projectId, sceneId, label ?? null, perspectiveId);
    });

  const toggle = (section: SectionName) =>
    setOpenSection((current) => (current === section ? null : section));

  const summaryHtml = useMemo(() => {
    if (!sceneDetails) return '';
    const stored =
      sceneDetails.perspectiveId && sceneDetails.activePerspective
        ? sceneDetails.activePerspective.ai_summary
        : sceneDetails.scene.ai_summary;
    if (!stored) return '';
    return purifier.sanitize(parseRichTextContent(stored).html);
  }, [sceneDetails]);

  const castOf = (list: Character[]): CastEntry[] =>
    list.map((c) => ({ id: c.id, name: c.name, image: c.avatar_url, detail: c.role || null }));
  const placesOf = (list: Place[]): CastEntry[] =>
    list.map((p) => ({ id: p.id, name: p.name, image: p.image_url, detail: p.atmosphere }));

  const created = formatShortDate(scene?.created_at);
  const edited = formatEditedAge(scene?.updated_at);

  const chapterStrip = () => {
    if (!sceneDetails || !scene || sceneDetails.chapterScenes.length === 0) return null;
    const chapterScenes = sceneDetails.chapterScenes;
    const chapter = data.chapters.find((c) => c.id === scene.chapter_id);
    const total = chapterWords(chapterScenes);
    const position = chapterScenes.findIndex((s) => s.id === scene.id) + 1;
    const completed = chapterScenes.filter((s) => isSceneCompleted(s.status)).length;
    const goal = dailyGoal?.word_count;
    return (
      <div className="wsp-strip">
        <div className="wsp-strip-line">
          {chapter?.title ?? ''} · {total.toLocaleString()}w
          {/* A scene missing from its chapter's list has no place in it to show. */}
          {position > 0 && ` · Scene ${position} of ${chapterScenes.length}`}
        </div>
        {chapterScenes.length > 1 && (
          <CompletedBar completed={completed} total={chapterScenes.length} />
        )}
        <div className="wsp-strip-row">
          {sessionWords !== null && (
            <span
              className={
                sessionWords > 0
                  ? 'wsp-session wsp-session-up'
                  : sessionWords < 0
                    ? 'wsp-session wsp-session-down'
                    : 'wsp-session'
              }
            >
              {formatSessionWords(sessionWords)} words this session
            </span>
          )}
          {dailyGoal && goal ? <DailyGoalRing added={dailyGoal.today_added} goal={goal} /> : null}
        </div>
      </div>
    );
  };

  const body = () => {
    if (!sceneDetails || !scene) {
      return selectedSceneId ? null : (
        <p className="wsp-empty wsp-body-empty">Select a scene to view details</p>
      );
    }
    const details = sceneDetails;
    return (
      <div className="wsp-body">
        <h3 className="wsp-scene-heading">
          <StatusDot status={scene.status} />
          <span>{scene.title}</span>
        </h3>

        <SidePanelSection
          label="Properties"
          icon={<SlidersIcon />}
          open={openSection === 'properties'}
          onToggle={() => toggle('properties')}
        >
          <label className="wsp-field">
            <span className="wsp-field-label">Status</span>
            <select
              value={scene.status}
              onChange={(e) => saveField(details, { status: e.target.value })}
            >
              {SCENE_STATUS_OPTIONS.map((o) => (
                <option key={o.value} value={o.value}>
                  {o.label}
                </option>
              ))}
            </select>
          </label>
          <label className="wsp-field">
            <span className="wsp-field-label">POV</span>
            <select
              value={scene.pov_character_id ?? ''}
              onChange={(e) =>
                saveField(details, {
                  pov_character_id: e.target.value === '' ? null : e.target.value,
                })
              }
            >
              <option value="">None</option>
              {details.allCharacters.map((c) => (
                <option key={c.id} value={c.id}>
                  {c.name}
                </option>
              ))}
            </select>
          </label>
          <label className="wsp-field">
            <span className="wsp-field-label">Mood</span>
            <input
              type="text"
              placeholder="e.g. tense, joyful"
              value={fieldValue('mood')}
              onChange={(e) => typeField('mood', e.target.value)}
            />
          </label>
          <label className="wsp-field">
            <span className="wsp-field-label">Time</span>
            <input
              type="text"
              placeholder="e.g. dawn, night"
              value={fieldValue('time_of_day')}
              onChange={(e) => typeField('time_of_day', e.target.value)}
            />
          </label>
          {(created || edited) && (
            <p className="wsp-dates">
              {created && <span>Created {created}</span>}
              {edited && <span>Edited {edited}</span>}
            </p>
          )}
        </SidePanelSection>

        <SidePanelSection
          label="Summary"
          icon={<SectionIcon src="/icons/vesprel-icon-summary.svg" />}
          open={openSection === 'summary'}
          onToggle={() => toggle('summary')}
        >
          {summaryHtml ? (
            <div className="wsp-summary" dangerouslySetInnerHTML={{ __html: summaryHtml }} />
          ) : (
            <p className="wsp-empty">No summary yet. Click Generate to create one.</p>
          )}
        </SidePanelSection>

        <SidePanelSection
          label="Notes"
          icon={<NoteIcon />}
          open={openSection === 'notes'}
          onToggle={() => toggle('notes')}
        >
          <textarea
            className="wsp-notes"
            rows={4}
            placeholder="Reminders for this scene..."
            value={notes.text}
            onChange={(e) => changeNotes(e.target.value)}
          />
        </SidePanelSection>

        <SidePanelSection
          label="Revisions"
          icon={<HistoryIcon />}
          open={openSection === 'revisions'}
          onToggle={() => toggle('revisions')}
        />
        {selectedSceneId && (
          <div className={openSection === 'revisions' ? 'wsp-section-body' : undefined}>
            {openSection === 'revisions' && refused?.sceneId === selectedSceneId && (
              <p className="rhp-error" role="alert">
                {refusalText[refused.what]}
              </p>
            )}
            <RevisionHistoryPanel
              projectId={projectId}
              sceneId={selectedSceneId}
              perspectiveId={perspectiveId}
              open={openSection === 'revisions'}
              refreshKey={refreshKey + autoRevisions}
              onPreview={(revision) => void previewRevision(revision, null)}
              onPickStart={pickStart}
              onCreateSnapshot={(label) => void createSnapshot(label)}
              onFormClosed={() => {
                // The words typed next go on in the text, at its caret.
                const held = holdKeys?.();
                if (held) giveKeys?.(held);
              }}
            />
          </div>
        )}

        <SidePanelSection
          label="Characters"
          icon={<SectionIcon src="/icons/vesprel-icon-characters.svg" />}
          count={details.sceneCharacters.length}
          open={openSection === 'characters'}
          onToggle={() => toggle('characters')}
        >
          <SceneCastList
            kind="character"
            members={castOf(details.sceneCharacters)}
            all={castOf(details.allCharacters)}
            onOpen={setCharacterEditorId}
            onAdd={(id) =>
              assignCharacterToScene(projectId, scene.id, id).then(details.onRefetch, (error) =>
                console.error('Failed to assign character:', error),
              )
            }
            onRemove={(id) =>
              unassignCharacterFromScene(projectId, scene.id, id).then(details.onRefetch, (error) =>
                console.error('Failed to unassign character:', error),
              )
            }
          />
        </SidePanelSection>

        <SidePanelSection
          label="Places"
          icon={<SectionIcon src="/icons/vesprel-icon-places.svg" />}
          count={details.scenePlaces.length}
          open={openSection === 'places'}
          onToggle={() => toggle('places')}
        >
          <SceneCastList
            kind="place"
            members={placesOf(details.scenePlaces)}
            all={placesOf(details.allPlaces)}
            onOpen={setPlaceEditorId}
            onAdd={(id) =>
              assignPlaceToScene(projectId, scene.id, id).then(details.onRefetch, (error) =>
                console.error('Failed to assign place:', error),
              )
            }
            onRemove={(id) =>
              unassignPlaceFromScene(projectId, scene.id, id).then(details.onRefetch, (error) =>
                console.error('Failed to unassign place:', error),
              )
            }
          />
        </SidePanelSection>

        {characterEditorId && (
          <CharacterModal
            projectId={projectId}
            characterId={characterEditorId}
            characters={details.allCharacters}
            onClose={() => setCharacterEditorId(null)}
            onSaved={() => {
              setCharacterEditorId(null);
              details.onRefetch();
            }}
          />
        )}
        {placeEditorId && (
          <PlaceModal
            projectId={projectId}
            placeId={placeEditorId}
            onClose={() => setPlaceEditorId(null)}
            onSaved={() => {
              setPlaceEditorId(null);
              details.onRefetch();
            }}
          />
        )}
      </div>
    );
  };

  const className = ['wsp', mobile ? 'wsp-mobile' : '', !mobile && !visible ? 'wsp-hidden' : '']
    .filter(Boolean)
    .join(' ');

  return (
    <aside className={className} aria-label="Scene panel" aria-hidden={!mobile && !visible}>
      <div className="wsp-inner">
        <SceneSelector
          data={data}
          selectedSceneId={selectedSceneId}
          onSelectScene={onSelectScene}
        />
        {chapterStrip()}
        {body()}
      </div>
    </aside>
  );
}
