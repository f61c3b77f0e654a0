// Which outputs carry a matter page: a click cycles both, print only, e-book only.
const NEXT: Record<string, string> = {
  all: 'print-only',
  'print-only': 'ebook-only',
  'ebook-only': 'all',
};
const LABEL: Record<string, [string, string]> = {
  all: ['Both', 'Print & eBook'],
  'print-only': ['Print', 'Print only'],
  'ebook-only': ['eBook', 'eBook only'],
};

export function nextOutputFlag(flag: string | undefined): string {
  return NEXT[flag ?? 'all'] ?? 'print-only';
}

export interface OutputFlagToggleProps {
  item: string;
  flags: Record<string, string>;
  onChange: (flags: Record<string, string>) => void;
}

export function OutputFlagToggle({ item, flags, onChange }: OutputFlagToggleProps) {
  const flag = LABEL[flags[item]] ? flags[item] : 'all';
  const [label, title] = LABEL[flag];
  return (
    <button
      type="button"
      className={`output-flag output-flag--${flag}`}
      title={`Output: ${title} — click to cycle`}
      onClick={() => onChange({ ...flags, [item]: nextOutputFlag(flag) })}
    >
      {label}
    </button>
  );
}
