// The e-reader screens of the device preview: one per page of the print layout
// that belongs in an e-book, its content restyled for a small screen.
import { getFontCSS, getFontCSSForHtml } from '../export/fonts';
import { calloutColours, isBlankMatterText, type LayoutSettings } from '../export/layout';
import type { PrintPage } from './paginate';

export interface PreviewDevice {
  type: 'kindle' | 'ipad' | 'phone';
  label: string;
  icon: string;
  screenW: number;
  screenH: number;
  bezelTop: number;
  bezelBottom: number;
  bezelSide: number;
  radius: number;
  bgColor: string;
  screenRadius: number;
  description: string;
}

export const PREVIEW_DEVICES: readonly PreviewDevice[] = [
  {
    type: 'kindle',
    label: 'Kindle',
    icon: '📖',
    screenW: 300,
    screenH: 420,
    bezelTop: 14,
    bezelBottom: 14,
    bezelSide: 12,
    radius: 12,
    bgColor: '#333',
    screenRadius: 4,
    description: 'Kindle Paperwhite (6")',
  },
  {
    type: 'ipad',
    label: 'iPad',
    icon: '📱',
    screenW: 340,
    screenH: 454,
    bezelTop: 16,
    bezelBottom: 16,
    bezelSide: 12,
    radius: 20,
    bgColor: '#1a1a1a',
    screenRadius: 8,
    description: 'iPad (10.2")',
  },
  {
    type: 'phone',
    label: 'Phone',
    icon: '📲',
    screenW: 220,
    screenH: 476,
    bezelTop: 28,
    bezelBottom: 12,
    bezelSide: 6,
    radius: 28,
    bgColor: '#111',
    screenRadius: 20,
    description: 'iPhone (6.1")',
  },
];

export function frameSize(d: PreviewDevice): { width: number; height: number } {
  return { width: d.screenW + 2 * d.bezelSide, height: d.screenH + d.bezelTop + d.bezelBottom };
}

export interface EbookScreen {
  label: string;
  html: string;
}

function escapeText(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
}

export function matterTextToHtml(text: string | null | undefined): string {
  if (!text) return '';
  if (/^\s*<(p|h[1-6]|ul|ol|div|blockquote)/i.test(text)) return text;
  return text
    .split(/\n{2,}/)
    .map((part) => `<p>${escapeText(part).replace(/\n/g, '<br>')}</p>`)
    .join('');
}

const MATTER_SCREENS: Record<string, [string, string, string]> = {
  foreword: ['Foreword', 'Foreword', 'forewordText'],
  preface: ['Preface', 'Preface', 'prefaceText'],
  introduction: ['Introduction', 'Introduction', 'introductionText'],
  afterword: ['Afterword', 'Afterword', 'afterwordText'],
  acknowledgments: ['Acknowledgments', 'Acknowledgments', 'acknowledgmentsText'],
  glossary: ['Glossary', 'Glossary', 'glossaryText'],
  'about-author': ['About the Author', 'About the Author', 'aboutAuthorText'],
  'also-by': ['Also By', 'Also By This Author', 'alsoByText'],
};

const text = (layout: LayoutSettings, key: string) => String(layout[key] ?? '');

export function buildEbookScreens(
  pages: PrintPage[],
  layout: LayoutSettings,
  bookTitle: string,
  year = new Date().getFullYear(),
): EbookScreen[] {
  const screens: EbookScreen[] = [];
  const title = (page: PrintPage) => escapeText(page.bookTitle || bookTitle);
  for (const page of pages) {
    if (page.outputFlag === 'print-only' || page.type === 'blank') continue;
    const matter = MATTER_SCREENS[page.type];
    if (matter) {
      const [label, heading, key] = matter;
      screens.push({
        label,
        html: `<div style="padding:1.5em 0.5em;overflow-y:auto;height:100%"><h2 style="text-align:center;font-size:1.2em;font-weight:600">${heading}</h2><div style="font-size:0.9em;line-height:1.7">${matterTextToHtml(text(layout, key))}</div></div>`,
      });
      continue;
    }
    switch (page.type) {
      case 'cover':
        if (layout.coverImageUrl) {
          const src = escapeText(layout.coverImageUrl).replaceAll('"', '&quot;');
          screens.push({
            label: 'Cover',
            html: `<div style="display:flex;align-items:center;justify-content:center;height:100%;padding:1em"><img src="${src}" alt="Cover" style="max-width:90%;max-height:90%;border-radius:4px;box-shadow:0 2px 12px rgba(0,0,0,0.15)"></div>`,
          });
        }
        break;
      case 'half-title':
        screens.push({
          label: 'Half Title',
          html: `<div style="display:flex;align-items:center;justify-content:center;height:100%"><h1 style="font-size:1.4em;font-weight:normal;color:#2D2A26;text-align:center">${title(page)}</h1></div>`,
        });
        break;
      case 'title-page': {
        const author = page.authorName
          ? `<p style="font-size:0.95em;color:#666">${escapeText(page.authorName)}</p>`
          : '';
        screens.push({
          label: 'Title Page',
          html: `<div style="display:flex;flex-direction:column;align-items:center;justify-content:center;gap:0.5em;height:100%;text-align:center"><h1 style="font-size:1.6em;margin:0;color:#2D2A26">${title(page)}</h1>${author}</div>`,
        });
        break;
      }
      case 'copyright': {
        const body = !isBlankMatterText(layout.copyrightText)
          ? matterTextToHtml(text(layout, 'copyrightText'))
          : `<p>Copyright &copy; ${year} ${escapeText(text(layout, 'authorName'))}</p><p>All rights reserved.</p>`;
        screens.push({
          label: 'Copyright',
          html: `<div style="display:flex;flex-direction:column;justify-content:flex-end;height:100%;padding-bottom:2em"><div style="font-size:0.75em;color:#888;line-height:1.6">${body}</div></div>`,
        });
        break;
      }
      case 'dedication':
        screens.push({
          label: 'Dedication',
          html: `<div style="display:flex;align-items:center;justify-content:center;height:100%"><div style="font-style:italic;color:#555;max-width:80%;line-height:1.8;text-align:center">${matterTextToHtml(text(layout, 'dedicationText'))}</div></div>`,
        });
        break;
      case 'epigraph': {
        const attribution = text(layout, 'epigraphAttribution');
        screens.push({
          label: 'Epigraph',
          html: `<div style="display:flex;align-items:center;justify-content:center;height:100%"><div style="max-width:80%;text-align:center"><div style="font-style:italic;color:#555;line-height:1.8">${matterTextToHtml(text(layout, 'epigraphText'))}</div>${
            attribution
              ? `<p style="font-size:0.85em;color:#888;margin-top:1em">— ${escapeText(attribution)}</p>`
              : ''
          }</div></div>`,
        });
        break;
      }
      case 'toc':
        screens.push({
          label: 'Contents',
          html: `<div style="padding:2em 0.5em"><h2 style="text-align:center;font-size:1.2em;font-weight:600;margin-bottom:1.5em">Contents</h2>${(
            page.tocEntries ?? []
          )
            .map(
              (e) =>
                `<p style="font-size:0.9em;color:#444;margin:0.5em 0">${escapeText(e.title)}</p>`,
            )
            .join('')}</div>`,
        });
        break;
      case 'chapter-title': {
        const style = [
          `font-family:${getFontCSSForHtml(layout.chapterHeaderFontFamily)}`,
          'font-size:1.3em',
          `font-weight:${layout.chapterHeaderBold ? 'bold' : 'normal'}`,
          layout.chapterHeaderUnderline ? 'text-decoration:underline' : '',
          'text-align:center',
        ]
          .filter(Boolean)
          .join(';');
        const column = layout.chapterHeaderOwnPage
          ? 'justify-content:center;height:100%'
          : 'padding-top:3em';
        screens.push({
          label: page.chapterTitle,
          html: `<div style="display:flex;flex-direction:column;align-items:center;${column};padding-left:0.5em;padding-right:0.5em">${
            layout.showChapterLabel
              ? '<div style="font-size:0.75em;color:#999;text-transform:uppercase;letter-spacing:0.15em">Chapter</div>'
              : ''
          }<h2 style="${style}">${escapeText(page.chapterTitle)}</h2>${
            layout.showChapterTitleLine
              ? '<hr style="border:none;border-top:1px solid #ddd;width:40%;margin-top:0.8em">'
              : ''
          }</div>`,
        });
        break;
      }
      case 'content':
        if (page.htmlContent) {
          screens.push({
            label: page.chapterTitle || 'Content',
            html: `<div class="chapter-content" style="padding:0.5em;font-size:0.9em;line-height:${layout.lineHeight};overflow-y:auto;height:100%">${page.htmlContent}</div>`,
          });
        }
        break;
    }
  }
  return screens;
}

export function ebookScreenCss(layout: LayoutSettings): string {
  const heading = getFontCSS(layout.chapterHeaderFontFamily);
  const callout = calloutColours(layout);
  return [
    `.ebook-screen h1, .ebook-screen h2, .ebook-screen h3 { font-family: ${heading}; }`,
    '.ebook-screen p { margin: 0 0 0.4em; }',
    '.ebook-screen .chapter-content p { text-indent: 1.5em; margin: 0; }',
    '.ebook-screen .chapter-content p:first-child { text-indent: 0; }',
    '.ebook-screen .chapter-content blockquote { border-left: 2px solid #ddd; margin: 0.5em 0; padding: 0.2em 0.6em; color: #555; font-style: italic; }',
    '.ebook-screen img { max-width: 100%; height: auto; }',
    `.ebook-screen .callout-box { border: ${layout.calloutBorderWidth}px solid ${callout.border}; background: ${callout.background}; border-radius: ${layout.calloutBorderRadius}px; padding: ${Math.round(layout.calloutPadding / 2)}px; margin: 0.6em 0; }`,
    '.ebook-screen .footnote-marker { color: #b8860b; font-size: 0.75em; vertical-align: super; }',
    ".ebook-screen .footnote-marker::before { content: '['; }",
    ".ebook-screen .footnote-marker::after { content: ']'; }",
  ].join('\n');
}
