// The print readiness report, one row per check.
import type { LayoutSettings } from '../export/layout';
import type { PrintPage } from './paginate';
import { checkPrintReadiness } from './readiness';

const ICONS = { pass: '✅', warn: '⚠️', info: 'ℹ️' };

export interface PrintReadinessListProps {
  layout: LayoutSettings;
  pages: PrintPage[];
  totalPages: number;
  chapters: { id: string; title: string }[];
}

export function PrintReadinessList({ layout, pages, chapters }: PrintReadinessListProps) {
  return (
    <ul className="readiness">
      {checkPrintReadiness(layout, pages, chapters).map((item) => (
        <li key={item.label} className={`readiness__item readiness__item--${item.status}`}>
          <span aria-hidden="true">{ICONS[item.status]}</span>{' '}
          {item.status === 'warn' ? <strong>{item.label}</strong> : <span>{item.label}</span>}
          {item.detail && <span> — {item.detail}</span>}
        </li>
      ))}
    </ul>
  );
}
