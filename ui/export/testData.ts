// A small book for the exporter tests.
import type { ExportData } from '../shell/records';

export function sampleBook(): ExportData {
  return {
    book: { id: 'b1', title: 'The Salt Road', description: 'A journey & a return' },
    chapters: [
      {
        id: 'c1',
        title: 'Harbour',
        sequence: 5,
        image_url: null,
        scenes: [
          {
            id: 's1',
            title: 'Dawn',
            content: '<p>The <strong>tide</strong> was <em>out</em>.</p><p>Gulls &amp; nets.</p>',
            sequence: 0,
            word_count: 7,
          },
          { id: 's2', title: 'Empty', content: null, sequence: 1, word_count: 0 },
          {
            id: 's3',
            title: 'Noon',
            content: '<h2>Noon</h2><blockquote><p>Said she.</p></blockquote><p></p>',
            sequence: 2,
            word_count: 3,
          },
        ],
      },
      { id: 'c2', title: 'Inland <Road>', sequence: 9, image_url: null, scenes: [] },
    ],
  };
}
