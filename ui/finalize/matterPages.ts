// The pages around the chapters: the front and back matter the author switched on,
// and the contents, whose length is known only once the chapters are.

/** Number of contents pages, whether a blank leads them, and the pages inserted. */
export function contentsBlock(chapterCount: number, frontEnd: number) {
  const tocPages = Math.max(1, Math.ceil(chapterCount / 25));
  const lead = frontEnd % 2 === 0;
  const raw = (lead ? 1 : 0) + tocPages;
  return { tocPages, lead, inserted: raw % 2 === 0 ? raw : raw + 1 };
}

export const FRONT_TEXT: Record<string, [string, string, boolean]> = {
  dedication: ['showDedicationPage', 'dedicationText', true],
  epigraph: ['showEpigraphPage', 'epigraphText', false],
  foreword: ['showForewordPage', 'forewordText', false],
  preface: ['showPrefacePage', 'prefaceText', false],
  introduction: ['showIntroductionPage', 'introductionText', false],
};
export const BACK_TEXT: Record<string, [string, string]> = {
  afterword: ['showAfterwordPage', 'afterwordText'],
  acknowledgments: ['showAcknowledgmentsPage', 'acknowledgmentsText'],
  glossary: ['showGlossaryPage', 'glossaryText'],
  'about-author': ['showAboutAuthor', 'aboutAuthorText'],
  'also-by': ['showAlsoBy', 'alsoByText'],
};
export const MATTER_PAGE_TITLES: Record<string, string> = {
  foreword: 'Foreword',
  preface: 'Preface',
  introduction: 'Introduction',
  afterword: 'Afterword',
  acknowledgments: 'Acknowledgments',
  glossary: 'Glossary',
  'about-author': 'About the Author',
  'also-by': 'Also By',
  toc: 'Contents',
};

export const COPYRIGHT_LINE =
  'All rights reserved. No part of this publication may be reproduced, distributed, or transmitted in any form or by any means without the prior written permission of the publisher.';
