// Where the writing-activity dashboard stands on the projects home, between
// the heading row and the grid. The dashboard itself loads its own data.
import { WritingActivityDashboard } from '../stats/WritingActivityDashboard';

export function WritingActivityPlace() {
  return (
    <section className="vc-writing-activity-place" data-testid="writing-activity-place">
      <WritingActivityDashboard />
    </section>
  );
}
