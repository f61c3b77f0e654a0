// The address of the stand-in host: "#/__views?e2e=1&projectId=<id>". Without
// the flag it sends the author home, so the route is inert in normal use.
import { Navigate } from 'react-router-dom';
import { useQueryParams } from '../shell/useQueryParams';
import { ViewsHarness } from './ViewsHarness';

export default function ViewsHarnessRoute() {
  const query = useQueryParams();
  const projectId = query.get('projectId');
  if (query.get('e2e') !== '1' || !projectId) return <Navigate to="/" replace />;
  return <ViewsHarness projectId={projectId} />;
}
