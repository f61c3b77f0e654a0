// Formats one number and one date, so the engine loads the locale data its
// number and date formats need; that data is shared by the whole web view, and
// loading it here spares the page's first drawing of a figure the wait.
(1000).toLocaleString();
new Date(0).toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
self.close();
