import { beforeEach, describe, expect, it } from 'vitest';
import { fetchPanelFiles, PANEL_FILES_ID } from './panelFiles';

const preloaded = () =>
  [...document.head.querySelectorAll('link[rel="modulepreload"]')].map((link) =>
    link.getAttribute('href'),
  );

function listInPage(text: string) {
  const list = document.createElement('script');
  list.type = 'application/json';
  list.id = PANEL_FILES_ID;
  list.textContent = text;
  document.head.append(list);
}

beforeEach(() => {
  document.head.innerHTML = '';
});

describe('fetchPanelFiles', () => {
  it("adds a module preload for each file of the mode's panel, and none of another", () => {
    listInPage(
      JSON.stringify({
        write: ['/assets/WriteWorkspace.js', '/assets/dist.js'],
        plan: ['/assets/PlanPanel.js'],
      }),
    );
    fetchPanelFiles('write');
    expect(preloaded()).toEqual(['/assets/WriteWorkspace.js', '/assets/dist.js']);
  });

  it.each([
    ['no list in the page', null],
    ['an unreadable list', '{write:'],
    ['no files for the mode', '{"plan":["/assets/PlanPanel.js"]}'],
    ['a list of something else', '{"write":"/assets/WriteWorkspace.js"}'],
  ])('adds nothing for %s', (_case, text) => {
    if (text !== null) listInPage(text);
    fetchPanelFiles('write');
    expect(preloaded()).toEqual([]);
  });
});
