// Lists the long tasks of the page's main thread in a trace (written by a
// benchmark with BENCH_TRACE_DIR), from its navigation on: when each began, how
// long it took, and how much of it went to script, style, layout, paint and the
// other steps of drawing a frame. A CPU profile leaves the drawing out.
//   node bench/page/trace-summary.mjs build/traces/canvas-2000.json [min ms]
import { readFileSync } from 'node:fs';

const [file, minArg] = process.argv.slice(2);
const min = Number(minArg ?? 50);
const events = JSON.parse(readFileSync(file, 'utf8')).traceEvents;
// The page's main thread is the renderer thread that ran the most tasks.
const tasksOf = new Map();
for (const e of events)
  if (e.name === 'RunTask')
    tasksOf.set(`${e.pid}:${e.tid}`, (tasksOf.get(`${e.pid}:${e.tid}`) ?? 0) + 1);
const mains = events
  .filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
  .map((e) => `${e.pid}:${e.tid}`)
  .sort((a, b) => (tasksOf.get(b) ?? 0) - (tasksOf.get(a) ?? 0));
const main = events.filter((e) => `${e.pid}:${e.tid}` === mains[0] && e.ph === 'X');
const start = events.find(
  (e) => e.name === 'navigationStart' && e.args?.data?.documentLoaderURL?.startsWith('http'),
).ts;
// Script counts the layouts it forces as well.
const STEPS = {
  script: ['FunctionCall', 'RunMicrotasks', 'EvaluateScript', 'TimerFire', 'FireAnimationFrame'],
  style: ['UpdateLayoutTree'],
  layout: ['Layout'],
  prepaint: ['PrePaint'],
  paint: ['Paint'],
  layerize: ['Layerize'],
};
const ms = (us) => (us / 1000).toFixed(0);
const tasks = main
  .filter((e) => e.name === 'RunTask' && e.ts >= start && e.dur / 1000 >= min)
  .sort((a, b) => a.ts - b.ts);
console.log(`tasks of ${min} ms or more, from the navigation on`);
for (const task of tasks) {
  const end = task.ts + task.dur;
  const parts = Object.entries(STEPS).map(([step, names]) => {
    // Steps nested in one another (a call inside a call) count once.
    let reached = 0;
    let total = 0;
    for (const e of main) {
      if (!names.includes(e.name) || e.ts < task.ts || e.ts + e.dur > end || e.ts < reached)
        continue;
      total += e.dur;
      reached = e.ts + e.dur;
    }
    return `${step} ${ms(total)}`;
  });
  console.log(
    `at ${ms(task.ts - start).padStart(6)}  ${ms(task.dur).padStart(5)} ms: ${parts.join(', ')}`,
  );
}
