import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { defaultLayout, type LayoutSettings } from '../export/layout';
import { FinalizeSettings } from './FinalizeSettings';

beforeEach(() => {
  localStorage.clear();
  // The matter editor scrolls its caret into view as it takes the focus; the test
  // document has no layout to measure it by.
  Object.assign(Range.prototype, {
    getClientRects: () => [] as unknown as DOMRectList,
    getBoundingClientRect: () => new DOMRect(),
  });
});
afterEach(cleanup);

function renderPanel(layout: LayoutSettings, onChange = vi.fn()) {
  render(
    <FinalizeSettings
      layout={layout}
      onChange={onChange}
      books={[{ id: 'b1', title: 'One', description: null }]}
      selectedBook="b1"
      onSelectBook={() => {}}
      projectId="p"
      bookContent={null}
      onBookContentChange={() => {}}
      pages={[]}
      chapters={[{ id: 'c1', title: 'Start' }]}
    />,
  );
  return onChange;
}

const last = (onChange: ReturnType<typeof vi.fn>) =>
  onChange.mock.calls.at(-1)![0] as LayoutSettings;

describe('FinalizeSettings', () => {
  test('number fields store their fallback for 0 and a typed value outside the range as typed', () => {
    const onChange = renderPanel(defaultLayout());
    fireEvent.change(screen.getByLabelText('Top'), { target: { value: '0' } });
    expect(last(onChange).marginTop).toBe(0.75);
    fireEvent.change(screen.getByLabelText('Width (in)'), { target: { value: '20' } });
    expect(last(onChange).pageWidth).toBe(20);
  });

  test('a preset keeps the author and applies its look in one change', () => {
    const onChange = renderPanel({ ...defaultLayout(), authorName: 'Ada' });
    fireEvent.click(screen.getByRole('button', { name: /Large Print/ }));
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(last(onChange)).toMatchObject({ authorName: 'Ada', fontSize: 14, pageWidth: 7 });
  });

  test('the page size of the layout is highlighted; 6 by 8 highlights none', () => {
    renderPanel(defaultLayout());
    expect(screen.getByRole('button', { name: '6" × 9"' }).getAttribute('aria-pressed')).toBe(
      'true',
    );
    cleanup();
    renderPanel({ ...defaultLayout(), pageHeight: 8 });
    expect(
      screen.queryAllByRole('button', { pressed: true }).map((b) => b.textContent),
    ).not.toContain('6" × 9"');
  });

  test('content tab: the cover upload, matter cards, output flags and the order list', () => {
    const onChange = renderPanel({ ...defaultLayout(), showCover: true, showDedicationPage: true });
    fireEvent.click(screen.getByRole('tab', { name: 'Content' }));
    expect(screen.getByRole('button', { name: 'Upload' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Write dedication' })).toBeTruthy();
    fireEvent.click(screen.getAllByTitle('Output: Print & eBook — click to cycle')[0]);
    expect(last(onChange).matterOutputFlags).toEqual({ cover: 'print-only' });
    const order = screen.getAllByRole('list')[0];
    expect(within(order).getByText(/Epigraph/).textContent).toContain('(disabled)');
  });

  test('saving a theme lists it; applying it hands the saved look back', () => {
    const onChange = renderPanel({ ...defaultLayout(), fontSize: 12 });
    expect(screen.getByText('Save your first custom theme to reuse across books')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Save Current as Theme' }));
    const name = screen.getByPlaceholderText('e.g. My Novel Style');
    fireEvent.change(name, { target: { value: 'Mine' } });
    fireEvent.keyDown(name, { key: 'Enter' });
    fireEvent.click(screen.getByTitle('Apply "Mine"'));
    expect(last(onChange).fontSize).toBe(12);
    expect(JSON.parse(localStorage.getItem('finalize-custom-themes')!)).toHaveLength(1);
  });

  test('the matter editor: Escape drops the text, Save without an edit returns it unchanged', async () => {
    const layout = {
      ...defaultLayout(),
      showDedicationPage: true,
      dedicationText: '<p>For you</p>',
    };
    const onChange = renderPanel(layout);
    fireEvent.click(screen.getByRole('tab', { name: 'Content' }));
    fireEvent.click(screen.getByRole('button', { name: /Edit dedication/ }));
    const dialog = await screen.findByRole('dialog', { name: 'Dedication' });
    expect(within(dialog).getByText('A personal note to someone special')).toBeTruthy();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: /Edit dedication/ }));
    fireEvent.click(
      within(await screen.findByRole('dialog')).getByRole('button', { name: 'Save' }),
    );
    expect(last(onChange).dedicationText).toBe('<p>For you</p>');
  });
});
