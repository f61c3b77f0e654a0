// Which matter pages an export carries and with what text; shared by the three
// exporters so that "present" means the same everywhere.
import { generatedCopyrightText, isBlankMatterText, type LayoutSettings } from './layout';

export interface MatterPage {
  id: string;
  label: string;
  switchKey: keyof LayoutSettings;
  textKey: keyof LayoutSettings;
}

export const FRONT_TEXT_PAGES: readonly MatterPage[] = [
  { id: 'foreword', label: 'Foreword', switchKey: 'showForewordPage', textKey: 'forewordText' },
  { id: 'preface', label: 'Preface', switchKey: 'showPrefacePage', textKey: 'prefaceText' },
  {
    id: 'introduction',
    label: 'Introduction',
    switchKey: 'showIntroductionPage',
    textKey: 'introductionText',
  },
];

/** Back matter in the exporters' fixed order (the order lists are the print layout's). */
export const BACK_TEXT_PAGES: readonly MatterPage[] = [
  {
    id: 'about-author',
    label: 'About the Author',
    switchKey: 'showAboutAuthor',
    textKey: 'aboutAuthorText',
  },
  { id: 'also-by', label: 'Also By', switchKey: 'showAlsoBy', textKey: 'alsoByText' },
  { id: 'afterword', label: 'Afterword', switchKey: 'showAfterwordPage', textKey: 'afterwordText' },
  {
    id: 'acknowledgments',
    label: 'Acknowledgments',
    switchKey: 'showAcknowledgmentsPage',
    textKey: 'acknowledgmentsText',
  },
  { id: 'glossary', label: 'Glossary', switchKey: 'showGlossaryPage', textKey: 'glossaryText' },
];

/** Switch on and text not blank. */
export function isPresent(layout: LayoutSettings, switchKey: string, textKey: string): boolean {
  return layout[switchKey] === true && !isBlankMatterText(layout[textKey]);
}

/** The author's name, or the empty text when it is blank: spaces name no one. */
export function authorOf(layout: LayoutSettings): string {
  const name = String(layout.authorName ?? '');
  return name.trim() === '' ? '' : name;
}

export function textOf(layout: LayoutSettings, key: string): string {
  const value = layout[key];
  return typeof value === 'string' ? value : '';
}

/** The document's copyright text, or the generated one when it is blank. */
export function exportCopyrightText(layout: LayoutSettings): { text: string; generated: boolean } {
  if (!isBlankMatterText(layout.copyrightText))
    return { text: layout.copyrightText, generated: false };
  return {
    text: generatedCopyrightText(String(layout.authorName ?? ''), 'All rights reserved.'),
    generated: true,
  };
}

// The editor's page-break block carries a label ("Page Break") that belongs to the
// editor's own display; no export writes it.
export const pageBreakBlock = /<div\b[^>]*\bdata-page-break\b[^>]*>[\s\S]*?<\/div>/gi;
