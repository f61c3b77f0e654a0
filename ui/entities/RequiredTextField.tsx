// The one field every editor needs filled in (a name or a title), with its label.
export interface RequiredTextFieldProps {
  id: string;
  label: string;
  placeholder: string;
  value: string;
  onChange: (value: string) => void;
}

export function RequiredTextField({
  id,
  label,
  placeholder,
  value,
  onChange,
}: RequiredTextFieldProps) {
  return (
    <>
      <label className="vc-modal-label" htmlFor={id}>
        {label}
      </label>
      <input
        id={id}
        className="vc-modal-input"
        type="text"
        required
        placeholder={placeholder}
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
    </>
  );
}
