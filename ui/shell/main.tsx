// Start of the page script.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../assets/styles.css';
import { App } from './App';
import { installBeforeCloseHook } from './beforeClose';
import { installLeaveGuard } from './waitingSaves';
import { installInputReports } from './inputOrder';

// First of all the page's listeners: a report goes before any handler can stop the event.
installInputReports(window);
// Only the web view's own menu is suppressed: the listener bubbles and does not
// stop the event, so the page's own context menus (canvas nodes) still open.
document.addEventListener('contextmenu', (event) => event.preventDefault());
installBeforeCloseHook(window);
installLeaveGuard(window);

if (typeof Worker !== 'undefined') {
  try {
    new Worker(new URL('./localeData.worker.ts', import.meta.url), { type: 'module' });
  } catch {
    // Without it the first figure drawn loads the data itself.
  }
}

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
