// A character the author placed on the board: avatar, name, role, description,
// traits and the number of scenes it is cast in.
import { memo } from 'react';
import type { NodeProps } from '@xyflow/react';
import type { Character } from '../shell/records';
import { AppImage } from '../shell/AppImage';
import { useDisplayScale } from './canvasContexts';
import type { CanvasNode } from './canvasModel';
import { EntityNodeFrame } from './EntityNodeFrame';
import { CHARACTER_BODY, CHARACTER_COLOR, rolePill } from './nodeStyles';
import { nameInitial } from '../entities/nameInitial';

export const CharacterNode = memo(function CharacterNode({
  id,
  data,
  selected,
}: NodeProps<CanvasNode>) {
  const character = data.entity as Character;
  const count = (data.sceneCount as number) ?? 0;
  const { fontScale } = useDisplayScale();
  const u = (n: number) => n * fontScale;
  const pill = character.role ? rolePill(character.role) : null;
  const traits = character.traits ?? [];
  return (
    <EntityNodeFrame
      nodeId={id}
      selected={selected}
      color={CHARACTER_COLOR}
      body={CHARACTER_BODY}
      name={character.name}
      sceneCount={count}
      picture={
        character.avatar_url ? (
          <AppImage
            src={character.avatar_url}
            alt=""
            width={24}
            height={24}
            className="entity-node__avatar"
          />
        ) : (
          <span className="entity-node__initial" style={{ fontSize: u(11) }}>
            {nameInitial(character.name)}
          </span>
        )
      }
    >
      {pill && (
        <span
          className="entity-node__pill"
          style={{ background: pill.background, color: pill.text, fontSize: u(8) }}
        >
          {pill.label.toUpperCase()}
        </span>
      )}
      {character.description && (
        <p className="entity-node__description" style={{ fontSize: u(10) }}>
          {character.description}
        </p>
      )}
      {traits.length > 0 && (
        <div className="entity-node__traits">
          {traits.slice(0, 4).map((t, i) => (
            <span key={`${t}-${i}`} className="entity-node__trait" style={{ fontSize: u(8) }}>
              {t}
            </span>
          ))}
          {traits.length > 4 && (
            <span className="entity-node__trait" style={{ fontSize: u(8) }}>
              +{traits.length - 4}
            </span>
          )}
        </div>
      )}
    </EntityNodeFrame>
  );
});
