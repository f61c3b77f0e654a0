// The application root: the whole-page error boundary, the router over the
// address fragment, and the route table.
import { lazy, Suspense, useEffect } from 'react';
import { HashRouter, Navigate, Route, Routes } from 'react-router-dom';
import { AppErrorBoundary } from './AppErrorBoundary';
import { DatabaseReplacedNotice } from './DatabaseReplacedNotice';
import { ProjectPage } from './ProjectPage';
import { lazyPage } from './lazyPage';
import { dropStartedLoad, projectAddress } from './projectLoad';

// The projects home and the settings page are chunks of their own: a project
// opened from the address compiles neither before its text shows. The home's
// code is asked for at once when the page starts anywhere but on a project (the
// start-up script has begun fetching its files), so it opens without a wait.
const home = lazyPage(() => import('../projects/ProjectsHome').then((m) => m.ProjectsHome));
const settings = lazyPage(() => import('../settings/SettingsPage').then((m) => m.SettingsPage));
if (!projectAddress(window.location.hash)) void home.load();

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
        <Suspense fallback={null}>
          <Routes>
            <Route path="/" element={<home.Page />} />
            <Route path="/dashboard" element={<Navigate to="/" replace />} />
            <Route path="/projects/:projectId" element={<ProjectPage />} />
            <Route path="/settings" element={<settings.Page />} />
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
        </Suspense>
      </HashRouter>
    </AppErrorBoundary>
  );
}
