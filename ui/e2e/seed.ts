// Test data written straight into the program's database, for scenarios that
// need records before the page opens. Values are quoted as SQL literals.
import { randomUUID } from 'node:crypto';
import type { RunningProgram } from './harness';

export function sqlText(value: string | null): string {
  return value === null ? 'NULL' : `'${value.replaceAll("'", "''")}'`;
}

/** The non-empty lines a query prints: one row each. */
export function sqlRows(program: Pick<RunningProgram, 'sql'>, sql: string): string[] {
  return program
    .sql(sql)
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

export interface SeedScene {
  title: string;
  content?: string;
}
export interface SeedChapter {
  title: string;
  scenes?: SeedScene[];
}
export interface SeedBook {
  title: string;
  chapters?: SeedChapter[];
}

export interface SeededProject {
  id: string;
  books: { id: string; chapters: { id: string; scenes: { id: string }[] }[] }[];
  /** Every scene id, in order. */
  sceneIds: string[];
}

/** Inserts a project with its books, chapters and scenes; answers their ids. */
export function seedProject(
  program: Pick<RunningProgram, 'sql'>,
  title: string,
  books: SeedBook[] = [],
): SeededProject {
  const now = new Date().toISOString().replace('Z', '+00:00');
  const statements: string[] = [];
  const id = randomUUID();
  const seeded: SeededProject = { id, books: [], sceneIds: [] };
  statements.push(
    `INSERT INTO projects (id, title, genres, created_at, updated_at) VALUES (${sqlText(id)}, ${sqlText(title)}, '[]', '${now}', '${now}');`,
  );
  books.forEach((book, b) => {
    const bookId = randomUUID();
    const bookRecord = { id: bookId, chapters: [] as SeededProject['books'][number]['chapters'] };
    seeded.books.push(bookRecord);
    statements.push(
      `INSERT INTO books (id, project_id, title, sequence, created_at, updated_at) VALUES ('${bookId}', '${id}', ${sqlText(book.title)}, ${b}, '${now}', '${now}');`,
    );
    (book.chapters ?? []).forEach((chapter, c) => {
      const chapterId = randomUUID();
      const chapterRecord = { id: chapterId, scenes: [] as { id: string }[] };
      bookRecord.chapters.push(chapterRecord);
      statements.push(
        `INSERT INTO chapters (id, book_id, title, sequence, created_at, updated_at) VALUES ('${chapterId}', '${bookId}', ${sqlText(chapter.title)}, ${c}, '${now}', '${now}');`,
      );
      (chapter.scenes ?? []).forEach((scene, s) => {
        const sceneId = randomUUID();
        chapterRecord.scenes.push({ id: sceneId });
        seeded.sceneIds.push(sceneId);
        statements.push(
          `INSERT INTO scenes (id, chapter_id, title, content, sequence, created_at, updated_at) VALUES ('${sceneId}', '${chapterId}', ${sqlText(scene.title)}, ${sqlText(scene.content ?? null)}, ${s}, '${now}', '${now}');`,
        );
      });
    });
  });
  program.sql(`BEGIN;\n${statements.join('\n')}\nCOMMIT;\n`);
  return seeded;
}

/** "Lighthouse": one book and chapter with the scenes Lamp ("Gulls.") and an empty Stairs. */
export function seedLighthouse(program: Pick<RunningProgram, 'sql'>) {
  return seedProject(program, 'Lighthouse', [
    {
      title: 'Book One',
      chapters: [
        {
          title: 'Keepers',
          scenes: [{ title: 'Lamp', content: '<p>Gulls.</p>' }, { title: 'Stairs' }],
        },
      ],
    },
  ]);
}
