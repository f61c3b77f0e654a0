// The application root: the whole-page error boundary, the router over the
// address fragment, and the route table.
import { lazy, Suspense, useEffect } from 'react';
import { HashRouter, Navigate, Route, Routes } from 'react-router-dom';
import { AppErrorBoundary } from './AppErrorBoundary';
import { DatabaseReplacedNotice } from './DatabaseReplacedNotice';
import { ProjectPage } from './ProjectPage';
import { dropStartedLoad } from './projectLoad';
import { ProjectsHome } from '../projects/ProjectsHome';
import { SettingsPage } from '../settings/SettingsPage';

// The browser tests' stand-in host of the story tree, editors and lists; its own
// chunk, loaded only when that address is opened (see ui/harness/).
const ViewsHarnessRoute = lazy(() => import('../harness/ViewsHarnessRoute'));

export function App() {
  // Runs after the first page's own effects, which may take the load begun at start-up.
  useEffect(dropStartedLoad, []);
  return (
    <AppErrorBoundary>
      <DatabaseReplacedNotice />
      <HashRouter>
        <Routes>
          <Route path="/" element={<ProjectsHome />} />
          <Route path="/dashboard" element={<Navigate to="/" replace />} />
          <Route path="/projects/:projectId" element={<ProjectPage />} />
          <Route path="/settings" element={<SettingsPage />} />
          <Route
            path="/__views"
            element={
              <Suspense fallback={null}>
                <ViewsHarnessRoute />
              </Suspense>
            }
          />
          <Route path="*" element={<Navigate to="/" replace />} />
        </Routes>
      </HashRouter>
    </AppErrorBoundary>
  );
}
