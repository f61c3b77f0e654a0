// Typographic replacements as the author types: dashes, ellipses, curly quotes,
// arrows, guillemets, fractions and the like.
import { Extension, textInputRule } from '@tiptap/core';

const rules: { find: RegExp; replace: string }[] = [
  { find: /--$/, replace: '\u2014' },
  { find: /\.\.\.$/, replace: '\u2026' },
  { find: /(?:^|[\s{[(<'"\u2018\u201C])(")$/, replace: '\u201C' },
  { find: /"$/, replace: '\u201D' },
  { find: /(?:^|[\s{[(<'"\u2018\u201C])(')$/, replace: '\u2018' },
  { find: /'$/, replace: '\u2019' },
  { find: /<-$/, replace: '\u2190' },
  { find: /->$/, replace: '\u2192' },
  { find: /\(c\)$/, replace: '\u00A9' },
  { find: /\(tm\)$/, replace: '\u2122' },
  { find: /\(sm\)$/, replace: '\u2120' },
  { find: /\(r\)$/, replace: '\u00AE' },
  { find: /(?:^|\s)(1\/2)\s$/, replace: '\u00BD' },
  { find: /(?:^|\s)(1\/4)\s$/, replace: '\u00BC' },
  { find: /(?:^|\s)(3\/4)\s$/, replace: '\u00BE' },
  { find: /\+\/-$/, replace: '\u00B1' },
  { find: /!=$/, replace: '\u2260' },
  { find: /<<$/, replace: '\u00AB' },
  { find: />>$/, replace: '\u00BB' },
  { find: /\d+\s?([*x])\s?\d+$/, replace: '\u00D7' },
  { find: /\^2$/, replace: '\u00B2' },
  { find: /\^3$/, replace: '\u00B3' },
];

export const Typography = Extension.create({
  name: 'typography',
  addInputRules() {
    return rules.map((rule) => textInputRule(rule));
  },
});
