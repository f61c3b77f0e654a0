// A place the author placed on the board: image, name, atmosphere, description
// and the number of scenes that list it.
import { memo } from 'react';
import type { NodeProps } from '@xyflow/react';
import type { Place } from '../shell/records';
import { AppImage } from '../shell/AppImage';
import { useDisplayScale } from './canvasContexts';
import type { CanvasNode } from './canvasModel';
import { EntityNodeFrame } from './EntityNodeFrame';
import { PLACE_BODY, PLACE_COLOR } from './nodeStyles';
import { MapPin } from './cardIcons';

export const PlaceNode = memo(function PlaceNode({ id, data, selected }: NodeProps<CanvasNode>) {
  const place = data.entity as Place;
  const count = (data.sceneCount as number) ?? 0;
  const { fontScale } = useDisplayScale();
  const u = (n: number) => n * fontScale;
  return (
    <EntityNodeFrame
      nodeId={id}
      selected={selected}
      color={PLACE_COLOR}
      body={PLACE_BODY}
      name={place.name}
      sceneCount={count}
      picture={
        place.image_url ? (
          <AppImage
            src={place.image_url}
            alt=""
            width={24}
            height={24}
            className="entity-node__image"
          />
        ) : (
          <span className="entity-node__pin">
            <MapPin size={16} />
          </span>
        )
      }
    >
      {place.atmosphere && (
        <span className="entity-node__atmosphere" style={{ fontSize: u(8) }}>
          {place.atmosphere}
        </span>
      )}
      {place.description && (
        <p className="entity-node__description" style={{ fontSize: u(10) }}>
          {place.description}
        </p>
      )}
    </EntityNodeFrame>
  );
});
