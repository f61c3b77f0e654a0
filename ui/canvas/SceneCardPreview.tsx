// The ghost of a scene card where a quick-add copy would go.
import type { Character, Place, SceneWithTitles } from '../shell/records';
import { characterColor, moodColor } from './sceneCardRules';
import { isRichTextEmpty, parseRichTextContent } from './richText';
import { PLACE_COLOR } from './nodeStyles';
import type { Direction } from './geometry';
import { nameInitial } from '../entities/nameInitial';

export function SceneCardPreview({
  direction,
  width,
  height,
  scene,
  characters,
  places,
  headerColor,
  scale,
}: {
  direction: Direction;
  width: number;
  height: number;
  scene: SceneWithTitles;
  characters: Character[];
  places: Place[];
  headerColor: string;
  scale: number;
}) {
  const u = (n: number) => n * scale;
  const position =
    direction === 'right'
      ? { left: width + 12, top: 0 }
      : direction === 'left'
        ? { left: -width - 12, top: 0 }
        : direction === 'bottom'
          ? { left: 0, top: height + 12 }
          : { left: 0, top: -height - 12 };
  const summary = parseRichTextContent(scene.ai_summary);
  return (
    <div
      className="scene-card-preview"
      style={{ ...position, width, height, border: `2px dashed ${headerColor}66` }}
    >
      <div
        className="scene-card__header"
        style={{ background: `${headerColor}4D`, padding: `${u(8)}px ${u(12)}px`, fontSize: u(12) }}
      >
        <span className="scene-card__title">{scene.title}</span>
        <span className="scene-card__status" style={{ fontSize: u(8) }}>
          {(scene.status || 'draft').toUpperCase()}
        </span>
      </div>
      <div className="scene-card-preview__body">
        <div className="scene-card__cast" style={{ padding: `${u(6)}px ${u(12)}px` }}>
          {characters.slice(0, 4).map((c) => (
            <span
              key={c.id}
              className="cast-circle"
              style={{
                background: characterColor(c.id),
                width: u(20),
                height: u(20),
                fontSize: u(9),
              }}
            >
              {nameInitial(c.name)}
            </span>
          ))}
          {characters.length > 4 && (
            <span style={{ fontSize: u(9) }}>+{characters.length - 4}</span>
          )}
          {places.slice(0, 2).map((p) => (
            <span key={p.id} className="place-pill" style={{ fontSize: u(9) }}>
              <span style={{ color: PLACE_COLOR }}>●</span> {p.name}
            </span>
          ))}
        </div>
        <div
          className="scene-card__summary-preview"
          style={{ padding: `${u(8)}px ${u(12)}px`, fontSize: u(10) }}
        >
          {isRichTextEmpty(summary.html)
            ? 'Double-click to add summary…'
            : summary.html.replace(/<[^>]*>/g, ' ')}
        </div>
        <div
          className="scene-card__footer"
          style={{ fontSize: u(9), padding: `${u(6)}px ${u(12)}px` }}
        >
          {scene.word_count > 0 && <span>{scene.word_count.toLocaleString()}w ·</span>}
          <span
            className="mood-dot"
            style={{ background: moodColor(scene.mood), width: u(6), height: u(6) }}
          />
          <span>{scene.mood || 'mood'}</span>
          <span>·</span>
          <span>{scene.time_of_day || 'time'}</span>
        </div>
      </div>
    </div>
  );
}
