// A place the author placed on the board: image, name, atmosphere, description
// and the number of scenes that list it.
import { Handle, Position, type NodeProps } from '@xyflow/react';
import type { Place } from '../shell/records';
import { AppImage } from '../shell/AppImage';
import { useDisplayScale } from './canvasContexts';
import type { CanvasNode } from './canvasModel';
import { PLACE_BODY, PLACE_COLOR, sceneCountLabel } from './nodeStyles';
import { MapPin } from './cardIcons';

export function PlaceNode({ data, selected }: NodeProps<CanvasNode>) {
  const place = data.entity as Place;
  const count = (data.sceneCount as number) ?? 0;
  const { fontScale } = useDisplayScale();
  const u = (n: number) => n * fontScale;
  return (
    <div
      className={`entity-node${selected ? ' is-selected' : ''}`}
      style={{ background: PLACE_BODY }}
    >
      <Handle
        type="target"
        position={Position.Left}
        className="dot-handle"
        style={{ background: PLACE_COLOR }}
      />
      <Handle
        type="source"
        position={Position.Right}
        className="dot-handle"
        style={{ background: PLACE_COLOR }}
      />
      <div className="entity-node__header" style={{ background: PLACE_COLOR }}>
        {place.image_url ? (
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
        )}
        <span className="entity-node__name" style={{ fontSize: u(12) }}>
          {place.name}
        </span>
      </div>
      <div className="entity-node__body">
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
        <div className="entity-node__footer" style={{ fontSize: u(9) }}>
          {sceneCountLabel(count)}
        </div>
      </div>
    </div>
  );
}
