// The page's first script, small and run before the page's own: it asks for the
// project the address opens, and fetches the files of the mode it shows (or of
// the projects home, on any other address), so both come in while the browser
// still compiles and starts the page.
import { fetchPanelFiles } from './panelFiles';
import { projectAddress, startProjectLoad } from './projectLoad';

const address = projectAddress(window.location.hash);
if (address) {
  startProjectLoad(address);
  fetchPanelFiles(address.mode);
} else {
  fetchPanelFiles('home');
}
