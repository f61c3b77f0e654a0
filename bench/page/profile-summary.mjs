// Prints where a .cpuprofile (written by a benchmark with BENCH_PROFILE_DIR) spent
// its time: the functions with the most self time, and with the most total time
// (self plus what they called), each with its script and line.
//   node bench/page/profile-summary.mjs build/profiles/canvas-2000.cpuprofile [rows]
import { readFileSync } from 'node:fs';

const [file, rowsArg] = process.argv.slice(2);
const rows = Number(rowsArg ?? 30);
const profile = JSON.parse(readFileSync(file, 'utf8'));
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const parent = new Map();
for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
const self = new Map();
profile.samples.forEach((id, i) => {
  self.set(id, (self.get(id) ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000);
});
const label = (n) => {
  const f = n.callFrame;
  const script = f.url ? f.url.split('/').pop() : '';
  return `${f.functionName || '(anonymous)'} ${script}:${f.lineNumber + 1}:${f.columnNumber + 1}`;
};
const selfBy = new Map();
const totalBy = new Map();
for (const [id, ms] of self) {
  const n = byId.get(id);
  selfBy.set(label(n), (selfBy.get(label(n)) ?? 0) + ms);
  // Each function counts once per sample even when it recurses.
  const seen = new Set();
  for (let at = id; at !== undefined; at = parent.get(at)) {
    const name = label(byId.get(at));
    if (seen.has(name)) continue;
    seen.add(name);
    totalBy.set(name, (totalBy.get(name) ?? 0) + ms);
  }
}
const total = [...self.values()].reduce((a, b) => a + b, 0);
const print = (title, map) => {
  console.log(`${title} (of ${total.toFixed(0)} ms sampled)`);
  for (const [name, ms] of [...map].sort((a, b) => b[1] - a[1]).slice(0, rows))
    console.log(`${ms.toFixed(1).padStart(9)} ms  ${name}`);
};
print('Self time', selfBy);
print('Total time', totalBy);
