// A chapter's thin progress bar: the green share is its completed scenes.
export function CompletedBar({ completed, total }: { completed: number; total: number }) {
  const share = total > 0 ? completed / total : 0;
  return (
    <div className="wsp-progress" data-testid="completed-bar">
      <div className="wsp-progress-fill" style={{ width: `${share * 100}%` }} />
    </div>
  );
}
