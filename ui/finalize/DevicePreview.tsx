// The e-book preview: the print layout's pages as screens of an e-reader, a
// tablet or a phone, inside a drawn device frame.
import { useMemo, useState } from 'react';
import { getFontCSS } from '../export/fonts';
import type { LayoutSettings } from '../export/layout';
import {
  buildEbookScreens,
  ebookScreenCss,
  frameSize,
  PREVIEW_DEVICES,
  type PreviewDevice,
} from './ebookScreens';
import type { PrintPage } from './paginate';
import { sanitizeHtml } from './sanitizeHtml';

export interface DevicePreviewProps {
  pages: PrintPage[];
  layout: LayoutSettings;
  bookTitle: string;
}

export function DevicePreview({ pages, layout, bookTitle }: DevicePreviewProps) {
  const [type, setType] = useState<PreviewDevice['type']>('kindle');
  const [index, setIndex] = useState(0);
  const screens = useMemo(
    () => buildEbookScreens(pages, layout, bookTitle),
    [pages, layout, bookTitle],
  );
  const device = PREVIEW_DEVICES.find((d) => d.type === type) ?? PREVIEW_DEVICES[0];
  const last = Math.max(0, screens.length - 1);
  const shown = Math.min(index, last);
  const screen = screens[shown];
  const go = (i: number) => setIndex(Math.min(Math.max(0, i), last));
  const kindle = type === 'kindle';
  const phone = type === 'phone';
  const bar = kindle ? '#eae5dc' : 'rgba(0,0,0,0.03)';
  const { width, height } = frameSize(device);
  const canBack = shown > 0;
  const canForward = shown < last;

  return (
    <div className="device-preview" data-testid="device-preview">
      <div className="device-preview__devices" role="group" aria-label="Device">
        {PREVIEW_DEVICES.map((d) => (
          <button
            type="button"
            key={d.type}
            aria-pressed={d.type === type}
            onClick={() => {
              setType(d.type);
              setIndex(0);
            }}
          >
            {d.icon} {d.label}
          </button>
        ))}
      </div>
      <p className="device-preview__description">{device.description}</p>
      <div
        className="device-preview__frame"
        style={{
          width,
          height,
          background: device.bgColor,
          borderRadius: device.radius,
          padding: `${device.bezelTop}px ${device.bezelSide}px ${device.bezelBottom}px`,
        }}
      >
        {phone && <div className="device-preview__notch" />}
        <div
          className="device-preview__screen"
          style={{
            width: device.screenW,
            height: device.screenH,
            borderRadius: device.screenRadius,
            background: kindle ? '#f5f1eb' : '#fff',
          }}
        >
          <div className="device-preview__status" style={{ background: bar }}>
            <span className="device-preview__label">{screen ? screen.label : bookTitle}</span>
            <span className="device-preview__count">
              {shown + 1} / {screens.length}
            </span>
          </div>
          <div
            className="device-preview__text"
            style={{
              padding: phone ? '8px 12px' : '12px 16px',
              fontFamily: getFontCSS(layout.fontFamily),
              fontSize: phone ? 11 : 13,
              lineHeight: layout.lineHeight,
              textAlign: layout.textAlign as React.CSSProperties['textAlign'],
            }}
          >
            <style>{ebookScreenCss(layout)}</style>
            {screen ? (
              <div
                className="ebook-screen"
                dangerouslySetInnerHTML={{ __html: sanitizeHtml(screen.html) }}
              />
            ) : (
              <div className="device-preview__empty">No content to preview</div>
            )}
            <div
              className="device-preview__zone device-preview__zone--left"
              style={{ cursor: canBack ? 'pointer' : 'default' }}
              onClick={() => go(shown - 1)}
            />
            <div
              className="device-preview__zone device-preview__zone--right"
              style={{ cursor: canForward ? 'pointer' : 'default' }}
              onClick={() => go(shown + 1)}
            />
          </div>
          <div className="device-preview__progress" style={{ background: bar }}>
            <div className="device-preview__track">
              <div
                className="device-preview__fill"
                style={{
                  width: screens.length > 1 ? `${((shown + 1) / screens.length) * 100}%` : 0,
                  background: kindle ? 'rgba(0,0,0,0.2)' : 'rgba(0,0,0,0.15)',
                }}
              />
            </div>
          </div>
        </div>
      </div>
      <div className="device-preview__nav">
        <button
          type="button"
          aria-label="Previous screen"
          disabled={!canBack}
          onClick={() => go(shown - 1)}
        >
          ‹
        </button>
        <span>
          {shown + 1} of {screens.length}
        </span>
        <button
          type="button"
          aria-label="Next screen"
          disabled={!canForward}
          onClick={() => go(shown + 1)}
        >
          ›
        </button>
      </div>
      <p className="device-preview__hint">
        Tap left/right side of screen or use arrows to navigate. Print-only pages are hidden.
      </p>
    </div>
  );
}
