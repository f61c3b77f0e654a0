// The application root: the whole-page error boundary, the router over the
// address fragment, and the route table.
import { HashRouter, Navigate, Route, Routes } from 'react-router-dom';
import { AppErrorBoundary } from './AppErrorBoundary';
import { ProjectPage } from './ProjectPage';
import { ProjectsHome } from './placeholders';
import { SettingsPage } from './placeholders';

export function App() {
  return (
    <AppErrorBoundary>
      <HashRouter>
        <Routes>
          <Route path="/" element={<ProjectsHome />} />
          <Route path="/dashboard" element={<Navigate to="/" replace />} />
          <Route path="/projects/:projectId" element={<ProjectPage />} />
          <Route path="/settings" element={<SettingsPage />} />
          <Route path="*" element={<Navigate to="/" replace />} />
        </Routes>
      </HashRouter>
    </AppErrorBoundary>
  );
}
