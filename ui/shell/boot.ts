// The page's first script, small and run before the page's own: it asks for the
// project the address opens, so the answers come in while the browser still
// compiles and starts the page. The mode's code is left to the project page: run
// this early, it would hold up the page's own start.
import { projectAddress, startProjectLoad } from './projectLoad';

const address = projectAddress(window.location.hash);
if (address) startProjectLoad(address);
