// The markup a card shows for a stored summary: sanitised, and without the
// elements that would fetch or embed something (the summary format has none).
// Markup made only of bare text tags, as the editor writes plain paragraphs,
// holds nothing to remove and is taken as it is; anything else goes through
// the sanitiser. Answers are remembered, as cards come and go with the view.
import { purifier } from '../shell/purifier';

const NOT_IN_A_SUMMARY = [
  'img',
  'picture',
  'source',
  'video',
  'audio',
  'iframe',
  'object',
  'embed',
];
const BARE_TEXT_TAG = /<\/?(?:p|br|strong|em|b|i|u|s|code)>/g;
const REMEMBERED_LIMIT = 5000;
const remembered = new Map<string, string>();

function onlyBareTextTags(html: string): boolean {
  return !html.replace(BARE_TEXT_TAG, '').includes('<');
}

export function summaryMarkup(html: string): string {
  const known = remembered.get(html);
  if (known !== undefined) return known;
  const markup = onlyBareTextTags(html)
    ? html
    : purifier.sanitize(html, { FORBID_TAGS: NOT_IN_A_SUMMARY });
  if (remembered.size >= REMEMBERED_LIMIT) remembered.clear();
  remembered.set(html, markup);
  return markup;
}
