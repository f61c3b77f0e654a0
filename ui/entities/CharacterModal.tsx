// Creates or edits a character: profile, personality and relationships.
import { useEffect, useState, type KeyboardEvent } from 'react';
import {
  createCharacter,
  createCharacterRelationship,
  deleteCharacter,
  deleteCharacterRelationship,
  getCharacter,
  listCharacterRelationships,
  updateCharacter,
} from '../shell/commands';
import { ImageUploader } from '../shell/ImageUploader';
import { DeleteStepButton } from './DeleteStepButton';
import { ModalFrame } from './ModalFrame';
import { LabelledField } from '../shell/LabelledField';
import {
  CHARACTER_ROLES,
  RELATIONSHIP_TYPES,
  addTrait,
  characterCreateFields,
  characterUpdateFields,
  orUndefined,
  relationshipTargetName,
  removeTrait,
  type CharacterLike,
  type CharacterRelationship,
} from './characterFormModel';

export interface CharacterModalProps {
  projectId: string;
  characterId: string | null;
  characters: CharacterLike[];
  onClose: () => void;
  onSaved: () => void;
}

type CharacterTab = 'profile' | 'personality' | 'relationships';

export function CharacterModal({
  projectId,
  characterId,
  characters,
  onClose,
  onSaved,
}: CharacterModalProps) {
  // After a create whose picture update failed, the dialog carries on as the
  // editor of the created character, so a retry does not create it twice.
  const [createdId, setCreatedId] = useState<string | null>(null);
  const editedId = characterId || createdId;
  const editing = Boolean(editedId);

  const [tab, setTab] = useState<CharacterTab>('profile');
  const [loading, setLoading] = useState(Boolean(characterId));
  const [loadFailed, setLoadFailed] = useState(false);
  const [saving, setSaving] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [deleteArmed, setDeleteArmed] = useState(false);
  const [error, setError] = useState('');
  const [name, setName] = useState('');
  const [role, setRole] = useState<string>('Supporting');
  const [description, setDescription] = useState('');
  const [appearance, setAppearance] = useState('');
  const [backstory, setBackstory] = useState('');
  const [traits, setTraits] = useState<string[]>([]);
  const [picture, setPicture] = useState<string | null>(null);
  const [traitText, setTraitText] = useState('');
  const [relationships, setRelationships] = useState<CharacterRelationship[]>([]);
  const [formOpen, setFormOpen] = useState(false);
  const [adding, setAdding] = useState(false);
  const [formTarget, setFormTarget] = useState('');
  const [formType, setFormType] = useState<string>('Ally');
  const [formDescription, setFormDescription] = useState('');

  useEffect(() => {
    if (!characterId) return;
    let live = true;
    Promise.all([
      getCharacter(projectId, characterId),
      listCharacterRelationships(projectId, characterId),
    ])
      .then(([{ character }, { data }]) => {
        if (!live) return;
        setName(character.name ?? '');
        setRole(character.role || 'Supporting');
        setDescription(character.description ?? '');
        setAppearance(character.appearance ?? '');
        setBackstory(character.backstory ?? '');
        setTraits(character.traits ?? []);
        setPicture(character.avatar_url ?? null);
        setRelationships(data ?? []);
        setLoadFailed(false);
      })
      .catch(() => {
        if (!live) return;
        setError('Failed to load character data');
        setLoadFailed(true);
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [projectId, characterId]);

  const form = { name, role, description, appearance, traits, backstory, picture };

  const submit = async () => {
    if (name.trim() === '' || saving || loadFailed) return;
    setSaving(true);
    setError('');
    try {
      if (editedId) {
        await updateCharacter(projectId, editedId, characterUpdateFields(form));
      } else {
        const { character } = await createCharacter(projectId, characterCreateFields(form));
        if (picture && character?.id) {
          setCreatedId(character.id);
          await updateCharacter(projectId, character.id, { avatar_url: picture });
        }
      }
      onSaved();
    } catch {
      setError('Failed to save character');
    } finally {
      setSaving(false);
    }
  };

  const confirmDelete = async () => {
    if (!editedId) return;
    setDeleting(true);
    try {
      await deleteCharacter(projectId, editedId);
      onSaved();
    } catch {
      setError('Failed to delete character');
    } finally {
      setDeleting(false);
    }
  };

  const typeTrait = () => {
    setTraits((list) => addTrait(list, traitText));
    setTraitText('');
  };
  const onTraitKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    typeTrait();
  };

  const addRelationship = async () => {
    if (!editedId || formTarget === '' || adding || loadFailed) return;
    setAdding(true);
    try {
      const { relationship } = await createCharacterRelationship(projectId, editedId, {
        target_character_id: formTarget,
        type: formType,
        description: orUndefined(formDescription),
      });
      setRelationships((list) => [...list, relationship]);
      setFormOpen(false);
      setFormTarget('');
      setFormType('Ally');
      setFormDescription('');
    } catch {
      setError('Failed to add relationship');
    } finally {
      setAdding(false);
    }
  };

  const removeRelationship = async (id: string) => {
    if (!editedId || loadFailed) return;
    try {
      await deleteCharacterRelationship(projectId, editedId, id);
      setRelationships((list) => list.filter((r) => r.id !== id));
    } catch {
      setError('Failed to delete relationship');
    }
  };

  const tabList: { id: CharacterTab; label: string }[] = [
    { id: 'profile', label: 'Profile' },
    { id: 'personality', label: 'Personality' },
    ...(editing ? [{ id: 'relationships' as const, label: 'Relationships' }] : []),
  ];
  const tabs = (
    <div className="vc-modal-tabs" role="tablist">
      {tabList.map((t) => (
        <button
          key={t.id}
          type="button"
          role="tab"
          aria-selected={tab === t.id}
          className={tab === t.id ? 'vc-modal-tab vc-modal-tab-active' : 'vc-modal-tab'}
          onClick={() => setTab(t.id)}
        >
          {t.label}
          {t.id === 'relationships' && relationships.length > 0 && (
            <span className="vc-modal-tab-count">{relationships.length}</span>
          )}
        </button>
      ))}
    </div>
  );

  const deleteButton = editing ? (
    <DeleteStepButton
      armed={deleteArmed}
      deleting={deleting}
      onArm={() => setDeleteArmed(true)}
      onConfirm={confirmDelete}
    />
  ) : null;

  const targets = characters.filter((c) => c.id !== editedId);

  return (
    <ModalFrame
      title={editing ? 'Edit Character' : 'New Character'}
      loading={loading}
      width={672}
      onClose={onClose}
      onSubmit={submit}
      error={error}
      footerStart={deleteButton}
      submitLabel={saving ? 'Saving...' : editing ? 'Save Changes' : 'Create Character'}
      submitDisabled={saving || loadFailed || name.trim() === ''}
      tabs={tabs}
    >
      <div hidden={tab !== 'profile'}>
        <div className="vc-modal-image">
          <ImageUploader
            projectId={projectId}
            currentUrl={picture}
            onUploaded={setPicture}
            entityType="character"
            entityId={editedId ?? undefined}
            shape="circle"
            size={96}
          />
        </div>
        <LabelledField
          required
          id="character-name"
          label="Name *"
          placeholder="Character name"
          value={name}
          onChange={setName}
          // A new character is named first: the keys typed right after "+" go here.
          autoFocus={!characterId}
        />
        <LabelledField
          id="character-role"
          label="Role"
          options={CHARACTER_ROLES.map((r) => [r, r] as const)}
          value={role}
          onChange={setRole}
        />
        <LabelledField
          id="character-description"
          label="Description"
          rows={3}
          placeholder="Who is this character? What drives them?"
          value={description}
          onChange={setDescription}
        />
        <LabelledField
          id="character-appearance"
          label="Appearance"
          rows={3}
          placeholder="Physical traits, clothing, distinguishing features..."
          value={appearance}
          onChange={setAppearance}
        />
      </div>

      <div hidden={tab !== 'personality'}>
        <label className="vc-modal-label" htmlFor="character-trait">
          Traits
        </label>
        <div className="vc-modal-chips">
          {traits.map((t) => (
            <span key={t} className="vc-modal-chip vc-modal-chip-amber">
              {t}
              <button
                type="button"
                className="vc-modal-chip-remove"
                aria-label={`Remove ${t}`}
                onClick={() => setTraits((list) => removeTrait(list, t))}
              >
                ×
              </button>
            </span>
          ))}
        </div>
        <div className="vc-modal-inline">
          <input
            id="character-trait"
            className="vc-modal-input"
            type="text"
            placeholder="Type a trait and press Enter"
            value={traitText}
            onChange={(e) => setTraitText(e.target.value)}
            onKeyDown={onTraitKey}
          />
          <button type="button" className="vc-modal-button" onClick={typeTrait}>
            Add
          </button>
        </div>
        <LabelledField
          id="character-backstory"
          label="Backstory"
          rows={8}
          placeholder="Character history, origin, formative experiences..."
          value={backstory}
          onChange={setBackstory}
        />
      </div>

      {editing && (
        <div hidden={tab !== 'relationships'}>
          {relationships.length === 0 && !formOpen && (
            <p className="vc-modal-muted">
              No relationships yet. Add connections between characters.
            </p>
          )}
          <ul className="vc-modal-relationships">
            {relationships.map((r) => (
              <li key={r.id} className="vc-modal-relationship" data-testid="relationship">
                <div>
                  <strong>{relationshipTargetName(r, characters)}</strong>
                  <span className="vc-modal-badge">{(r.type ?? '').toUpperCase()}</span>
                  {r.description && <p className="vc-modal-clamp">{r.description}</p>}
                </div>
                <button
                  type="button"
                  className="vc-modal-bin"
                  aria-label="Delete relationship"
                  disabled={loadFailed}
                  onClick={() => removeRelationship(r.id)}
                >
                  <svg
                    width="14"
                    height="14"
                    viewBox="0 0 24 24"
                    fill="none"
                    stroke="currentColor"
                    strokeWidth="2"
                    aria-hidden="true"
                  >
                    <path d="M3 6h18M8 6V4h8v2M19 6l-1 14H6L5 6" />
                  </svg>
                </button>
              </li>
            ))}
          </ul>
          {formOpen ? (
            <div className="vc-modal-subform">
              <LabelledField
                id="relationship-target"
                label="Character"
                options={[
                  ['', 'Select a character...'],
                  ...targets.map((c) => [c.id, c.name] as const),
                ]}
                value={formTarget}
                onChange={setFormTarget}
              />
              <LabelledField
                id="relationship-type"
                label="Relationship Type"
                options={RELATIONSHIP_TYPES.map((t) => [t, t] as const)}
                value={formType}
                onChange={setFormType}
              />
              <LabelledField
                id="relationship-description"
                label="Description"
                rows={2}
                placeholder="Describe the relationship..."
                value={formDescription}
                onChange={setFormDescription}
              />
              <div className="vc-modal-inline vc-modal-inline-end">
                <button
                  type="button"
                  className="vc-modal-button"
                  onClick={() => setFormOpen(false)}
                >
                  Cancel
                </button>
                <button
                  type="button"
                  className="vc-modal-button vc-modal-button-primary"
                  disabled={formTarget === '' || adding || loadFailed}
                  onClick={addRelationship}
                >
                  {adding ? 'Adding...' : 'Add'}
                </button>
              </div>
            </div>
          ) : (
            <button
              type="button"
              className="vc-modal-button vc-modal-dashed"
              disabled={loadFailed}
              onClick={() => setFormOpen(true)}
            >
              + Add Relationship
            </button>
          )}
        </div>
      )}
    </ModalFrame>
  );
}
