// The eleven matter text dialogs: title, subtitle, the layout key they edit and
// the placeholder of the editor.
export interface MatterDialog {
  which: string;
  title: string;
  subtitle: string;
  key: string;
  placeholder: string;
}

export const MATTER_DIALOGS: readonly MatterDialog[] = [
  {
    which: 'copyright',
    title: 'Copyright Page',
    subtitle: 'Leave blank to use auto-generated copyright text',
    key: 'copyrightText',
    placeholder:
      'Copyright © 2024 Your Name. All rights reserved.\nNo part of this publication may be reproduced...',
  },
  {
    which: 'dedication',
    title: 'Dedication',
    subtitle: 'A personal note to someone special',
    key: 'dedicationText',
    placeholder: 'For my family, who believed in this story before I did.',
  },
  {
    which: 'aboutAuthor',
    title: 'About the Author',
    subtitle: 'Tell readers a bit about yourself',
    key: 'aboutAuthorText',
    placeholder:
      'Write a short author bio...\nYou can use **bold**, *italic*, and other markdown formatting.',
  },
  {
    which: 'alsoBy',
    title: 'Also By This Author',
    subtitle: 'List your other published works',
    key: 'alsoByText',
    placeholder: 'List your other books here...',
  },
  {
    which: 'epigraph',
    title: 'Epigraph',
    subtitle: 'A quotation at the beginning of your book',
    key: 'epigraphText',
    placeholder: 'Write or paste your epigraph here...',
  },
  {
    which: 'foreword',
    title: 'Foreword',
    subtitle: 'Usually written by someone other than the author',
    key: 'forewordText',
    placeholder: 'Write the foreword...',
  },
  {
    which: 'preface',
    title: 'Preface',
    subtitle: "Your introduction to the book's purpose and background",
    key: 'prefaceText',
    placeholder: 'Write the preface...',
  },
  {
    which: 'introduction',
    title: 'Introduction',
    subtitle: 'Set the stage for your readers',
    key: 'introductionText',
    placeholder: 'Write the introduction...',
  },
  {
    which: 'acknowledgments',
    title: 'Acknowledgments',
    subtitle: 'Thank those who helped make this book possible',
    key: 'acknowledgmentsText',
    placeholder: 'Write your acknowledgments...',
  },
  {
    which: 'afterword',
    title: 'Afterword',
    subtitle: 'Final thoughts after the main text',
    key: 'afterwordText',
    placeholder: 'Write the afterword...',
  },
  {
    which: 'glossary',
    title: 'Glossary',
    subtitle: 'Define key terms used in your book',
    key: 'glossaryText',
    placeholder: 'Define your terms here...',
  },
];

export function matterDialog(which: string): MatterDialog | undefined {
  return MATTER_DIALOGS.find((d) => d.which === which);
}

/** Words of the editor's plain text: trimmed, split at runs of white space. */
export function countPlainWords(text: string): number {
  return text.trim().split(/\s+/).filter(Boolean).length;
}

export function wordCountLabel(n: number): string {
  return `${n} ${n === 1 ? 'word' : 'words'}`;
}
