// The page's first script, small and run before the page's own: it asks for the
// project the address opens, so the answers come in while the browser still
// compiles and starts the page.
import { startLoadForAddress } from './projectLoad';

startLoadForAddress(window.location.hash);
