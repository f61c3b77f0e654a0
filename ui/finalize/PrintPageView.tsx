// One printed page of the preview, drawn by its type at 96 CSS pixels per inch.
import { useState, type CSSProperties, type ReactNode } from 'react';
import { getChapterOrnament, PAPER_COLORS, type LayoutSettings } from '../export/layout';
import { getFontCSS } from '../export/fonts';
import { contentTypographyCss, inchesToPx, MATTER_PAGE_TITLES, type PrintPage } from './paginate';
import { contentPageHtml, matterMarkdownToHtml } from './previewHtml';
import { sanitizeHtml } from './sanitizeHtml';

const MATTER_SET = new Set([
  'cover',
  'half-title',
  'title-page',
  'copyright',
  'dedication',
  'toc',
  'blank',
  'epigraph',
  'foreword',
  'preface',
  'introduction',
]);

export interface PrintPageViewProps {
  page: PrintPage;
  layout: LayoutSettings;
  pageW: number;
  pageH: number;
  isLeft: boolean;
}

function Html({
  html,
  className,
  style,
}: {
  html: string;
  className?: string;
  style?: CSSProperties;
}) {
  return <div className={className} style={style} dangerouslySetInnerHTML={{ __html: html }} />;
}

function CoverImage({ src }: { src: string }) {
  const [failed, setFailed] = useState(false);
  if (failed || !src) {
    return (
      <div className="print-page__cover-missing">
        <span aria-hidden="true">🖼</span>
        <span>Cover image</span>
      </div>
    );
  }
  return <img className="print-page__cover" src={src} alt="" onError={() => setFailed(true)} />;
}

function ChapterPicture({ layout, imageUrl }: { layout: LayoutSettings; imageUrl: string | null }) {
  const maxHeight = inchesToPx(layout.chapterHeaderImageMaxHeight);
  const ornament = getChapterOrnament(layout.chapterHeaderOrnament);
  if (ornament) {
    return (
      <div
        className="print-page__ornament"
        style={{ maxHeight, color: 'rgba(0,0,0,0.6)' }}
        dangerouslySetInnerHTML={{ __html: sanitizeHtml(ornament.svg) }}
      />
    );
  }
  const src =
    layout.chapterHeaderOrnament === 'custom-image'
      ? imageUrl || layout.chapterHeaderOrnamentImageUrl
      : null;
  if (!src) return null;
  return <img src={src} alt="" style={{ maxHeight, maxWidth: '80%', objectFit: 'contain' }} />;
}

function MatterHeading({ layout, children }: { layout: LayoutSettings; children: ReactNode }) {
  return (
    <h2
      className="print-page__matter-heading"
      style={{
        fontFamily: getFontCSS(layout.chapterHeaderFontFamily),
        fontSize: `${layout.chapterHeaderFontSize}pt`,
      }}
    >
      {children}
    </h2>
  );
}

function PageBody({ page, layout }: { page: PrintPage; layout: LayoutSettings }) {
  const chapterStack = getFontCSS(layout.chapterHeaderFontFamily);
  const matter = matterMarkdownToHtml(page.matterText ?? '');
  switch (page.type) {
    case 'chapter-title': {
      const align = (layout.chapterHeaderOrnamentAlign || 'center') as CSSProperties['textAlign'];
      const position = layout.chapterHeaderImagePosition;
      const custom = layout.chapterHeaderOrnament === 'custom-image';
      const picture =
        position === 'background' && custom ? null : (
          <ChapterPicture layout={layout} imageUrl={page.chapterImageUrl ?? null} />
        );
      const background =
        custom && position === 'background'
          ? page.chapterImageUrl || layout.chapterHeaderOrnamentImageUrl
          : null;
      const alignItems =
        align === 'left' ? 'flex-start' : align === 'right' ? 'flex-end' : 'center';
      return (
        <>
          {background && <img className="print-page__background" src={background} alt="" />}
          <div
            className="print-page__chapter"
            style={{
              alignItems,
              textAlign: align,
              paddingTop: inchesToPx(layout.chapterHeaderSpaceTop),
              paddingLeft: inchesToPx(layout.chapterHeaderMarginLeft),
              paddingRight: inchesToPx(layout.chapterHeaderMarginRight),
            }}
          >
            {position === 'above-title' && picture && (
              <div style={{ marginBottom: 16, width: '100%' }}>{picture}</div>
            )}
            {layout.showChapterLabel && <div className="print-page__chapter-label">Chapter</div>}
            <h2
              style={{
                margin: 0,
                fontFamily: chapterStack,
                fontSize: `${layout.chapterHeaderFontSize}pt`,
                fontWeight: layout.chapterHeaderBold ? 'bold' : 'normal',
                textDecoration:
                  [
                    layout.chapterHeaderUnderline && 'underline',
                    layout.chapterHeaderStrikethrough && 'line-through',
                  ]
                    .filter(Boolean)
                    .join(' ') || 'none',
                textAlign: align,
              }}
            >
              {page.chapterTitle}
            </h2>
            {layout.showChapterTitleLine && position !== 'below-title' && (
              <div className="print-page__title-line" />
            )}
            {position === 'below-title' && picture && (
              <div style={{ marginTop: 16, width: '100%' }}>{picture}</div>
            )}
            {layout.chapterHeaderSpaceBottom > 0 && (
              <div style={{ height: inchesToPx(layout.chapterHeaderSpaceBottom) }} />
            )}
          </div>
        </>
      );
    }
    case 'content':
      return (
        <>
          <style>
            {contentTypographyCss('.finalize-content', layout.fontSize, {
              showDropCap: layout.showDropCap,
              dropCapLines: layout.dropCapLines,
              firstLineSmallCaps: layout.firstLineSmallCaps,
              lineHeight: layout.lineHeight,
            })}
          </style>
          <Html
            className="finalize-content"
            html={contentPageHtml(page.htmlContent ?? '', layout)}
            style={{
              fontFamily: getFontCSS(layout.fontFamily),
              fontSize: `${layout.fontSize}pt`,
              lineHeight: layout.lineHeight,
              textAlign: layout.textAlign as CSSProperties['textAlign'],
              overflowWrap: 'anywhere',
              color: 'rgba(45, 42, 38, 0.8)',
            }}
          />
        </>
      );
    case 'half-title':
      return (
        <div className="print-page__centre">
          <h1
            style={{
              fontFamily: chapterStack,
              fontSize: `${Math.round(layout.chapterHeaderFontSize * 1.2)}pt`,
              fontWeight: 'normal',
            }}
          >
            {page.bookTitle || 'Untitled'}
          </h1>
        </div>
      );
    case 'title-page':
      return (
        <div className="print-page__centre print-page__title-page">
          <h1
            style={{
              fontFamily: chapterStack,
              fontSize: `${Math.round(layout.chapterHeaderFontSize * 1.5)}pt`,
            }}
          >
            {page.bookTitle || 'Untitled'}
          </h1>
          {page.authorName && <div>{page.authorName}</div>}
        </div>
      );
    case 'copyright':
      return (
        <Html
          className="print-page__copyright"
          html={matter}
          style={{ fontSize: `${Math.min(layout.fontSize - 2, 8)}pt` }}
        />
      );
    case 'dedication':
      return (
        <div className="print-page__centre">
          <Html className="print-page__dedication" html={matter} />
        </div>
      );
    case 'epigraph':
      return (
        <div className="print-page__centre">
          <div className="print-page__epigraph">
            <Html html={matter} />
            {page.authorName && <div className="print-page__attribution">— {page.authorName}</div>}
          </div>
        </div>
      );
    case 'toc':
      return (
        <div>
          <MatterHeading layout={layout}>Contents</MatterHeading>
          {(page.tocEntries ?? []).map((entry, i) => (
            <div key={i} className="print-page__toc-row">
              <span>{entry.title}</span>
              <span className="print-page__toc-leader" />
              <span className="print-page__toc-number">{entry.pageNumber}</span>
            </div>
          ))}
        </div>
      );
    case 'blank':
    case 'cover':
      return null;
    default:
      if (MATTER_PAGE_TITLES[page.type]) {
        return (
          <div>
            <MatterHeading layout={layout}>{MATTER_PAGE_TITLES[page.type]}</MatterHeading>
            <Html
              html={matter}
              style={{ textAlign: layout.textAlign as CSSProperties['textAlign'] }}
            />
          </div>
        );
      }
      return null;
  }
}

export function PrintPageView({ page, layout, pageW, pageH, isLeft }: PrintPageViewProps) {
  const inner = inchesToPx(layout.marginInner + layout.bindingGutter);
  const outer = inchesToPx(layout.marginOuter);
  const top = inchesToPx(layout.marginTop);
  const bottom = inchesToPx(layout.marginBottom);
  const left = isLeft ? outer : inner;
  const right = isLeft ? inner : outer;
  const body = getFontCSS(layout.fontFamily);
  const outerSide = isLeft ? 'left' : 'right';
  const showHead =
    layout.showRunningHeaders &&
    page.type === 'content' &&
    !page.inlineChapterHeader &&
    !page.forceHideRunningHeader;
  const showNumber =
    layout.showPageNumbers && !MATTER_SET.has(page.type) && !page.forceHidePageNumber;
  const position = String(layout.pageNumberPosition);
  const numberStyle: CSSProperties = {
    fontFamily: getFontCSS(layout.pageNumberFontFamily || layout.fontFamily),
    fontSize: `${layout.pageNumberFontSize}pt`,
    left,
    right,
    textAlign: position === 'bottom-center' ? 'center' : outerSide,
  };
  if (position.startsWith('bottom')) numberStyle.bottom = bottom / 2 - 5;
  else numberStyle.top = top / 2 - 5;
  const gutter = inchesToPx(layout.bindingGutter);
  const headStyle: CSSProperties = {
    left,
    right,
    textAlign: outerSide,
    fontFamily: getFontCSS(layout.runningHeaderFontFamily || layout.fontFamily),
    fontSize: `${layout.runningHeaderFontSize}pt`,
  };
  const sharedTop = showHead && showNumber && position === 'top-outer';
  const inRow: CSSProperties = { position: 'static', left: 'auto', right: 'auto', top: 'auto' };

  return (
    <div
      className="print-page"
      data-testid="print-page"
      data-page-type={page.type}
      style={{
        width: pageW,
        height: pageH,
        fontFamily: body,
        fontSize: `${layout.fontSize}pt`,
        lineHeight: layout.lineHeight,
        background: PAPER_COLORS[String(layout.paperColor)] ?? '#ffffff',
      }}
    >
      {page.type === 'cover' ? (
        <div className="print-page__cover-box">
          <CoverImage src={page.coverImageUrl ?? ''} />
        </div>
      ) : (
        <>
          {layout.bindingGutter > 0 && (
            <div
              className="print-page__gutter"
              style={{ width: gutter, [isLeft ? 'right' : 'left']: 0 }}
            />
          )}
          <div className="print-page__guide" style={{ top, bottom, left, right }} />
        </>
      )}
      {sharedTop ? (
        // Both on the outer side of the top margin: one row, the number at the edge and
        // the head beside it, cut short rather than run under the number.
        <div
          className="print-page__top-row"
          style={{ top: top / 2 - 5, left, right, flexDirection: isLeft ? 'row' : 'row-reverse' }}
        >
          <div className="print-page__number" style={{ ...numberStyle, ...inRow }}>
            {page.pageNumber}
          </div>
          <div
            className="print-page__running-head print-page__running-head--beside"
            style={{ ...headStyle, ...inRow, marginTop: 1 }}
          >
            {page.chapterTitle}
          </div>
        </div>
      ) : (
        showHead && (
          <div className="print-page__running-head" style={{ ...headStyle, top: top / 2 - 4 }}>
            {page.chapterTitle}
          </div>
        )
      )}
      {page.type !== 'cover' && (
        <div className="print-page__body" style={{ top, bottom, left, right }}>
          <PageBody page={page} layout={layout} />
        </div>
      )}
      {showNumber && !sharedTop && (
        <div className="print-page__number" style={numberStyle}>
          {page.pageNumber}
        </div>
      )}
      {page.outputFlag && page.outputFlag !== 'all' && (
        <span
          className="print-page__badge"
          style={{
            background:
              page.outputFlag === 'print-only' ? 'rgba(100,80,60,0.7)' : 'rgba(50,100,140,0.7)',
          }}
        >
          {page.outputFlag === 'print-only' ? 'Print' : 'eBook'}
        </span>
      )}
    </div>
  );
}
