// Creates, edits or deletes a place: image, name, description, atmosphere.
import { useEffect, useState } from 'react';
import { createPlace, deletePlace, getPlace, updatePlace } from '../shell/commands';
import { ImageUploader } from '../shell/ImageUploader';
import { DeleteStepButton } from './DeleteStepButton';
import { ModalFrame } from './ModalFrame';
import { LabelledField } from '../shell/LabelledField';
import { orNull, orUndefined } from './characterFormModel';

export interface PlaceModalProps {
  projectId: string;
  placeId: string | null;
  onClose: () => void;
  onSaved: () => void;
}

export function PlaceModal({ projectId, placeId, onClose, onSaved }: PlaceModalProps) {
  const editedId = placeId || null;
  const editing = Boolean(editedId);

  const [loading, setLoading] = useState(Boolean(placeId));
  const [loadFailed, setLoadFailed] = useState(false);
  const [saving, setSaving] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [error, setError] = useState('');
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [atmosphere, setAtmosphere] = useState('');
  const [image, setImage] = useState<string | null>(null);

  useEffect(() => {
    if (!placeId) return;
    let live = true;
    getPlace(projectId, placeId)
      .then(({ place }) => {
        if (!live) return;
        setName(place.name ?? '');
        setDescription(place.description ?? '');
        setAtmosphere(place.atmosphere ?? '');
        setImage(place.image_url ?? null);
        setLoadFailed(false);
      })
      .catch(() => {
        if (!live) return;
        setError('Failed to load place data');
        setLoadFailed(true);
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [projectId, placeId]);

  const submit = async () => {
    if (name.trim() === '' || saving || loadFailed) return;
    setSaving(true);
    setError('');
    try {
      if (editedId) {
        await updatePlace(projectId, editedId, {
          name: name.trim(),
          description: orNull(description),
          atmosphere: orNull(atmosphere),
          image_url: image ?? null,
        });
      } else {
        // One call stores the image too, so there is no later step to fail.
        await createPlace(projectId, {
          name: name.trim(),
          description: orUndefined(description),
          atmosphere: orUndefined(atmosphere),
          image_url: image ?? undefined,
        });
      }
      onSaved();
    } catch {
      setError('Failed to save place');
    } finally {
      setSaving(false);
    }
  };

  const confirmDelete = async () => {
    if (!editedId) return;
    setDeleting(true);
    try {
      await deletePlace(projectId, editedId);
      onSaved();
    } catch {
      setError('Failed to delete place');
    } finally {
      setDeleting(false);
    }
  };

  const deleteButton = editing ? (
    <DeleteStepButton
      armed={confirming}
      deleting={deleting}
      onArm={() => setConfirming(true)}
      onConfirm={confirmDelete}
    />
  ) : null;

  return (
    <ModalFrame
      title={editing ? 'Edit Place' : 'New Place'}
      loading={loading}
      onClose={onClose}
      onSubmit={submit}
      error={error}
      footerStart={deleteButton}
      submitLabel={saving ? 'Saving...' : editing ? 'Save Changes' : 'Create Place'}
      submitDisabled={saving || loadFailed || name.trim() === ''}
    >
      <div className="vc-modal-image">
        <ImageUploader
          projectId={projectId}
          currentUrl={image}
          onUploaded={setImage}
          entityType="place"
          entityId={editedId ?? undefined}
          shape="rounded"
          size={240}
        />
      </div>
      <LabelledField
        required
        id="place-name"
        label="Name *"
        placeholder="Place name"
        value={name}
        onChange={setName}
        // A new place is named first: the keys typed right after "+" go here.
        autoFocus={!placeId}
      />
      <LabelledField
        id="place-description"
        label="Description"
        controlClassName="vc-modal-noresize"
        rows={4}
        placeholder="What is this place? What happens here?"
        value={description}
        onChange={setDescription}
      />
      <LabelledField
        id="place-atmosphere"
        label="Atmosphere"
        placeholder="e.g. eerie, bustling, serene, foreboding"
        value={atmosphere}
        onChange={setAtmosphere}
      />
    </ModalFrame>
  );
}
