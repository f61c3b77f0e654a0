import { afterEach, describe, expect, it } from 'vitest';
import { emptyData, scene } from './testData';
import {
  checklistProgress,
  completeTutorial,
  dismissChecklist,
  isChecklistDismissed,
  isTutorialComplete,
  CHECKLIST_KEY,
} from './onboarding';

afterEach(() => localStorage.clear());

describe('checklist', () => {
  it('ticks words at 500 and ignores a summary of spaces', () => {
    const d = emptyData();
    d.scenes = [
      scene('a', 'c', 'b', 0, { word_count: 250, ai_summary: '   ' }),
      scene('b', 'c', 'b', 1, { word_count: 249 }),
    ];
    const at499 = checklistProgress(d);
    expect(at499.items.find((i) => i.id === 'words')!.isDone).toBe(false);
    expect(at499.items.find((i) => i.id === 'summary')!.isDone).toBe(false);
    expect(at499.done).toBe(1);
    expect(at499.total).toBe(7);
    expect(at499.percent).toBe(14);
    d.scenes[1] = { ...d.scenes[1], word_count: 250 };
    expect(checklistProgress(d).items.find((i) => i.id === 'words')!.isDone).toBe(true);
  });
});

describe('flags', () => {
  it('marks the tutorial complete and the checklist dismissed', () => {
    expect(isTutorialComplete()).toBe(false);
    completeTutorial();
    expect(isTutorialComplete()).toBe(true);
    localStorage.setItem(CHECKLIST_KEY, 'yes');
    expect(isChecklistDismissed()).toBe(false);
    dismissChecklist();
    expect(isChecklistDismissed()).toBe(true);
  });
});
