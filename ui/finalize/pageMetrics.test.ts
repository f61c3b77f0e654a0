import { expect, test } from 'vitest';
import { defaultLayout } from '../export/layout';
import { pageMetrics } from './pageMetrics';

test('metrics of the default layout', () => {
  expect(pageMetrics(defaultLayout())).toEqual({
    contentWidth: 576 - 96 - 60,
    contentHeight: 720,
    tolerance: 2,
    separatorHeight: 67,
    lineHeight: 22,
  });
});
