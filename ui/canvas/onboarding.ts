// The canvas's first-visit tutorial and getting-started checklist: their texts, the
// checklist's tests on the project's records, and the flags kept in local storage
// (shared by every project).
import type { CanvasData } from '../shell/records';

export const TUTORIAL_KEY = 'vesprel:canvas-tutorial-complete';
export const CHECKLIST_KEY = 'vesprel:getting-started-dismissed';

export type StepIcon = 'board' | 'structure' | 'plus' | 'compass' | 'pen' | 'check';

export interface TutorialStep {
  title: string;
  text: string;
  icon: StepIcon;
}

export const tutorialSteps: TutorialStep[] = [
  {
    title: 'Welcome to Your Canvas',
    text: 'This is your visual storyboard. Everything about your book\u2009—\u2009scenes, characters, places\u2009—\u2009lives here, laid out so you can see the big picture at a glance.',
    icon: 'board',
  },
  {
    title: 'Your Story Structure',
    text: 'Your book is organized into Chapters, and each chapter is made up of Scenes\u2009—\u2009the building blocks of your story. You\u2019ll also create Characters and Places that connect to the scenes they appear in.',
    icon: 'structure',
  },
  {
    title: 'Start Building',
    text: 'Open the toolbar on the left and use the story tree to create your first Chapter, then add a Scene inside it. You can also drag characters and places from the sidebar onto the canvas.',
    icon: 'plus',
  },
  {
    title: 'Navigate & Organize',
    text: 'Right-click and drag to pan around. Scroll to zoom. Click any card to select it and drag to reposition. Draw a selection box on empty space to grab multiple items at once.',
    icon: 'compass',
  },
  {
    title: 'Write & Edit',
    text: 'Double-click any scene to open it and start writing. The editor keeps your words safe as you type and gives you a quiet page to work on.',
    icon: 'pen',
  },
  {
    title: "You're All Set",
    text: 'Look for the Getting Started checklist in the bottom-right corner — it\u2019ll guide you through your first steps and track your progress as you build out your story.',
    icon: 'check',
  },
];

export type ChecklistData = Pick<
  CanvasData,
  'chapters' | 'scenes' | 'characters' | 'places' | 'scene_characters'
>;

export interface ChecklistItem {
  id: string;
  label: string;
  done: (data: ChecklistData) => boolean;
  bonus?: boolean;
}

export const gettingStartedItems: ChecklistItem[] = [
  { id: 'chapter', label: 'Create your first chapter', done: (d) => d.chapters.length > 0 },
  { id: 'scene', label: 'Add a scene', done: (d) => d.scenes.length > 0 },
  {
    id: 'summary',
    label: 'Double-click a scene to add a summary',
    done: (d) => d.scenes.some((s) => (s.ai_summary ?? '').trim() !== ''),
  },
  { id: 'character', label: 'Create a character', done: (d) => d.characters.length > 0 },
  { id: 'place', label: 'Create a place', done: (d) => d.places.length > 0 },
  {
    id: 'words',
    label: 'Write 500 words',
    done: (d) => d.scenes.reduce((n, s) => n + (s.word_count || 0), 0) >= 500,
  },
  {
    id: 'connect',
    label: 'Connect a character to a scene',
    done: (d) => d.scene_characters.length > 0,
    bonus: true,
  },
];

export function checklistProgress(data: ChecklistData) {
  const items = gettingStartedItems.map((item) => ({ ...item, isDone: item.done(data) }));
  const done = items.filter((i) => i.isDone).length;
  return { items, done, total: items.length, percent: Math.round((done / items.length) * 100) };
}

function read(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Storage refused (private mode, quota): the flag lasts for this visit only.
  }
}

export function isTutorialComplete(): boolean {
  return !!read(TUTORIAL_KEY);
}

export function completeTutorial(): void {
  write(TUTORIAL_KEY, '1');
}

export function isChecklistDismissed(): boolean {
  return read(CHECKLIST_KEY) === 'true';
}

export function dismissChecklist(): void {
  write(CHECKLIST_KEY, 'true');
}
