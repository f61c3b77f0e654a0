// One figure of the dashboard: an icon, a large value, a small label.
export function StatCard({ icon, value, label }: { icon: string; value: string; label: string }) {
  return (
    <div className="vc-stat-card">
      <span className="vc-stat-card__icon" aria-hidden="true">
        {icon}
      </span>
      <span className="vc-stat-card__value">{value}</span>
      <span className="vc-stat-card__label">{label}</span>
    </div>
  );
}
