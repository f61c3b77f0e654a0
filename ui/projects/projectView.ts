// What the projects home derives from the listed projects: the view each card
// shows, the split into active and archived, and the small texts of the page.
import type { ProjectSummary } from '../shell/records';

export type { ProjectSummary };

export interface ProjectView {
  id: string;
  title: string;
  genres: string[];
  premise: string | null;
  status: string;
  total_words: number;
  target_word_count: number | null;
  created_at: string;
  updated_at: string;
}

export const GENRES = [
  'Fantasy',
  'Sci-Fi',
  'Romance',
  'Mystery',
  'Thriller',
  'Horror',
  'Literary Fiction',
  'Historical Fiction',
  'Young Adult',
  "Children's",
  'Memoir',
  'Non-Fiction',
  'Poetry',
  'Dystopian',
  'Adventure',
  'Urban Fantasy',
  'Paranormal',
  'Crime',
  'Comedy',
  'Drama',
] as const;

export function parseGenres(text: string | null | undefined): string[] {
  if (!text) return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value.filter((g): g is string => typeof g === 'string') : [];
  } catch {
    return [];
  }
}

// Older answers may lack the target, and a total may come as null.
export function toProjectView(
  project: Omit<ProjectSummary, 'total_words' | 'target_word_count'> & {
    total_words?: number | null;
    target_word_count?: number | null;
  },
): ProjectView {
  return {
    ...project,
    genres: parseGenres(project.genres),
    total_words: project.total_words ?? 0,
    target_word_count: project.target_word_count ?? null,
  };
}

export function isArchived(project: { status: string }): boolean {
  return project.status === 'archived';
}

// Percent of the target reached, halves rounded up, from 0 (a hand-edited
// negative count reaches nothing) to 100; null without a positive target.
export function progressPercent(totalWords: number, target: number | null): number | null {
  if (typeof target !== 'number' || !(target > 0)) return null;
  return Math.max(0, Math.min(100, Math.floor((totalWords / target) * 100 + 0.5)));
}

export function plural(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}

export function statusLabel(status: string): string {
  return status.replace('_', ' ');
}

export type StatusTone = 'blue' | 'green' | 'grey' | 'cream';

export function statusTone(status: string): StatusTone {
  if (status === 'in_progress') return 'blue';
  if (status === 'completed') return 'green';
  if (status === 'archived') return 'grey';
  return 'cream';
}

export function withStatus<T extends { id: string; status: string }>(
  projects: T[],
  id: string,
  status: string,
): T[] {
  return projects.map((p) => (p.id === id ? { ...p, status } : p));
}

// The fields of the create dialog that create_project does not take; they are
// stored right after with update_project, and only when filled in.
export interface ProjectExtras {
  premise?: string;
  targetWordCount?: number;
}

export function projectExtras(logline: string, targetText: string): ProjectExtras | null {
  const extras: ProjectExtras = {};
  const premise = logline.trim();
  if (premise !== '') extras.premise = premise;
  // Only a whole number the program stores exactly: past 2^53 the page's number
  // is no longer the one typed, and the program refuses one past 2^63.
  const target = Number(targetText.trim());
  if (targetText.trim() !== '' && Number.isSafeInteger(target) && target >= 1) {
    extras.targetWordCount = target;
  }
  return Object.keys(extras).length > 0 ? extras : null;
}
