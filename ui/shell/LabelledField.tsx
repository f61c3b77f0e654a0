// A label above its control, tied to it by id so the control takes the label as
// its accessible name: a one-line field, a text area (given rows) or a drop-down
// (given options). The record editors use the modal look, the dialogs of the
// projects home the form look; each look's classes live in its area's style sheet.
import type { ReactNode } from 'react';

const LOOKS = {
  modal: { label: 'vc-modal-label', control: 'vc-modal-input' },
  form: { label: 'vc-label', control: 'vc-input' },
} as const;

export interface LabelledFieldProps {
  id: string;
  label: ReactNode;
  value: string;
  onChange?: (value: string) => void;
  placeholder?: string;
  /** A text area of this many rows instead of a one-line field. */
  rows?: number;
  /** A drop-down of these [value, text] choices instead of a text field. */
  options?: readonly (readonly [string, string])[];
  type?: 'text' | 'number';
  min?: number;
  required?: boolean;
  readOnly?: boolean;
  autoFocus?: boolean;
  /** A class added to the control's own. */
  controlClassName?: string;
  look?: keyof typeof LOOKS;
}

export function LabelledField({
  id,
  label,
  value,
  onChange,
  placeholder,
  rows,
  options,
  type = 'text',
  min,
  required,
  readOnly,
  autoFocus,
  controlClassName,
  look = 'modal',
}: LabelledFieldProps) {
  const classes = LOOKS[look];
  const className = controlClassName ? `${classes.control} ${controlClassName}` : classes.control;
  const change = onChange && ((e: { target: { value: string } }) => onChange(e.target.value));
  let control: ReactNode;
  if (options) {
    control = (
      <select id={id} className={className} value={value} onChange={change}>
        {options.map(([optionValue, text]) => (
          <option key={optionValue} value={optionValue}>
            {text}
          </option>
        ))}
      </select>
    );
  } else if (rows !== undefined) {
    control = (
      <textarea
        id={id}
        className={className}
        rows={rows}
        required={required}
        readOnly={readOnly}
        autoFocus={autoFocus}
        placeholder={placeholder}
        value={value}
        onChange={change}
      />
    );
  } else {
    control = (
      <input
        id={id}
        className={className}
        type={type}
        min={min}
        required={required}
        readOnly={readOnly}
        autoFocus={autoFocus}
        placeholder={placeholder}
        value={value}
        onChange={change}
      />
    );
  }
  return (
    <>
      <label className={classes.label} htmlFor={id}>
        {label}
      </label>
      {control}
    </>
  );
}
