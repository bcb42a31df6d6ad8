// The browser page's figures, each against its goal or its baseline measured in the same run, in
// Debian's chromium (headless, through playwright-core) against the site served on the loopback:
//   - a digit request in the page against one of the native program on one thread, over the same
//     thousand requests (fifty passes): at most 3 times;
//   - the page ready (the dictionary open) after navigation on a first visit: within 1 s;
//   - the 537,824-line result counted within 2 s, and the page's frames while it is shown and
//     scrolled;
//   - what a first visit downloads, compressed, file by file.
//   node web-bench.mjs --site DIR --cli WENDRAKE-CLI --modules NODE_MODULES --words LIST
// (bench/web.sh builds everything and passes these.)
import { execFileSync, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { StartServer } from "../src/web/serve.mjs";

const Options = { site: "", cli: "", modules: "", words: "" };
const argv = process.argv.slice(2);
for (let at = 0; at + 1 < argv.length; at += 2) {
  Options[argv[at].replace(/^--/, "")] = resolve(argv[at + 1]);
}
if (Object.values(Options).some((value) => value === "")) {
  console.error("usage: node web-bench.mjs --site DIR --cli WENDRAKE-CLI --modules NODE_MODULES " +
    "--words LIST");
  process.exit(2);
}
const Require = createRequire(join(Options.modules, "..", "web-bench.cjs"));
const { chromium } = Require("playwright-core");
const Work = mkdtempSync(join(tmpdir(), "wendrake-web-bench-"));
const Repetitions = Number(process.env.REPS || 7);

function Median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
}
const Fixed = (value, digits = 2) => value.toFixed(digits);
const Verdict = (value, goal) => (value <= goal ? "meets" : "MISSES");

// A thousand requests of two real words each, the same in every run: the words of the bundled
// list that the request keypad spells (no q), in their digits, joined by 1.
function Requests() {
  const keys = { a: 2, b: 2, c: 2, d: 3, e: 3, f: 3, g: 4, h: 4, i: 4, j: 5, k: 5, l: 5, m: 6,
    n: 6, o: 6, p: 7, r: 7, s: 7, t: 8, u: 8, v: 8, w: 9, x: 9, y: 9, z: 9 };
  const words = readFileSync(Options.words, "utf8").split("\n").map((line) => line.split("\t")[0])
    .filter((word) => /^[a-pr-z]{2,12}$/.test(word));
  let state = 2023;
  const next = (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return Math.floor((state / 4294967296) * n);
  };
  const digits = (word) => [...word].map((c) => keys[c]).join("");
  return Array.from({ length: 1000 }, () =>
    `${digits(words[next(words.length)])}1${digits(words[next(words.length)])}`);
}

// Wall milliseconds of the native program answering input on one thread: the best and the median
// of the runs.
function NativeMs(input) {
  const file = join(Work, "input.txt");
  writeFileSync(file, input);
  const times = [];
  for (let k = 0; k < Repetitions; ++k) {
    const start = process.hrtime.bigint();
    const run = spawnSync("sh", ["-c", `"$0" --jobs 1 <"$1" >/dev/null`, Options.cli, file]);
    if (run.status !== 0) {
      throw new Error(`wendrake-cli failed: ${run.stderr}`);
    }
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return { best: Math.min(...times), median: Median(times) };
}

const Site = await StartServer(Options.site);
const Browser = await chromium.launch({
  executablePath: process.env.WENDRAKE_CHROMIUM || execFileSync("sh", ["-c",
    "command -v chromium || command -v chromium-browser"]).toString().trim(),
  headless: true,
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--no-first-run", "--no-pings", "--lang=en-US"],
});

// A first visit: a fresh context with an empty cache. Resolves to the page once it is ready,
// and the milliseconds from navigation to ready.
async function FirstVisit() {
  const context = await Browser.newContext({ locale: "en-US" });
  const page = await context.newPage();
  await page.goto(Site.url);
  const ready = await page.evaluate(() => window.wendrakeReady.then(() => performance.now()));
  return { context, page, ready };
}

console.log("== The browser page (Debian's chromium, headless; the site on 127.0.0.1)");

// What a first visit downloads.
Site.log.length = 0;
const visit = await FirstVisit();
await visit.context.close();
// The icon is asked for twice (the tab's and the heading's), and sent once on a real visit, which
// caches it: each file counts once.
const downloaded = Site.log.filter((entry, index, log) => entry.status === 200 &&
  log.findIndex((other) => other.path === entry.path) === index);
let compressed = 0;
let plain = 0;
for (const entry of downloaded) {
  const size = readFileSync(join(Options.site, entry.path === "/" ? "index.html" : entry.path))
    .length;
  compressed += entry.bytes;
  plain += size;
  console.log(`first visit: ${entry.path.padEnd(20)} ${String(entry.bytes).padStart(8)} bytes ` +
    `gzip (${size} plain)`);
}
console.log(`first visit: ${downloaded.length} files, ${compressed} bytes compressed ` +
  `(${Fixed(compressed / 1024, 1)} KiB), ${plain} plain`);

// Ready after navigation.
const readies = [];
for (let k = 0; k < Repetitions; ++k) {
  const { context, ready } = await FirstVisit();
  readies.push(ready);
  await context.close();
}
const ready = Median(readies);
console.log(`ready after navigation, first visit (median of ${Repetitions}): ${Fixed(ready, 0)} ms ` +
  `(${readies.map((t) => Fixed(t, 0)).join(", ")}); goal 1000 ms: ${Fixed(ready / 1000)} ` +
  `(at most 1, ${Verdict(ready, 1000)})`);

// A digit request in the page against one of the native program on one thread.
const requests = Requests();
const passes = 50;
const { context, page } = await FirstVisit();
const pageTimes = [];
for (let k = 0; k < Repetitions; ++k) {
  pageTimes.push(await page.evaluate(({ requests, passes }) => {
    const start = performance.now();
    let bytes = 0;
    for (let pass = 0; pass < passes; ++pass) {
      for (const request of requests) {
        bytes += window.wendrake.digits(request).stdout.length;
      }
    }
    return bytes >= 0 ? performance.now() - start : 0;
  }, { requests, passes }));
}
const batch = Array.from({ length: passes }, () => requests.join("\n")).join("\n") + "\n";
const nativeBatch = NativeMs(batch);
const nativeOne = NativeMs(`${requests[0]}\n`);
const perRequest = (ms) => (ms * 1000) / (requests.length * passes);
// The best of the runs estimates what a request costs where nothing else runs; on a busy machine
// the medians move by a third from run to run, and are printed beside.
const pagePerRequest = perRequest(Math.min(...pageTimes));
const nativePerRequest = perRequest(nativeBatch.best - nativeOne.best);
const requestRatio = pagePerRequest / nativePerRequest;
const medianRatio = perRequest(Median(pageTimes)) / perRequest(nativeBatch.median - nativeOne.median);
console.log(`a digit request in the page (${requests.length} requests of two words, ` +
  `${passes} passes, best of ${Repetitions}): ${Fixed(pagePerRequest)} us; native on one ` +
  `thread (wendrake-cli --jobs 1 over the same ${requests.length * passes}, beyond one ` +
  `request's run): ${Fixed(nativePerRequest)} us; ratio ${Fixed(requestRatio)} ` +
  `(at most 3, ${Verdict(requestRatio, 3)}); of the medians ${Fixed(medianRatio)}`);

// The 537,824-line result: counted, shown, and scrolled.
const letters = [];
for (const a of "prs") for (const b of "mno") for (const c of "prs") for (const d of "def") {
  for (const e of "prs") {
    letters.push(a + b + c + d + e);
  }
}
const list = join(Work, "long.txt");
writeFileSync(list, letters.slice(0, 14).join("\n") + "\n");
await page.getByLabel("Open your own word list or .Dic file").setInputFiles(list);
await page.getByRole("status").filter({ hasText: "Opened long.txt" }).waitFor();
const long = await page.evaluate(async () => {
  const frames = [];
  let last = performance.now();
  let watching = true;
  const watch = (now) => {
    frames.push(now - last);
    last = now;
    if (watching) {
      requestAnimationFrame(watch);
    }
  };
  requestAnimationFrame(watch);
  const status = document.getElementById("status");
  const lines = document.getElementById("lines");
  const edit = document.getElementById("request");
  edit.value = "76737176737176737176737176737";
  const start = performance.now();
  const counted = new Promise((resolve) => {
    new MutationObserver((_, observer) => {
      if (status.textContent.startsWith("537,824 lines")) {
        observer.disconnect();
        resolve(performance.now() - start);
      }
    }).observe(status, { childList: true, characterData: true, subtree: true });
  });
  edit.form.requestSubmit();
  const countMs = await counted;
  while (!lines.querySelector('[aria-posinset="1"][aria-setsize="537824"]')) {
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
  const shownMs = performance.now() - start;
  const showFrames = frames.splice(0);
  // Two seconds of scrolling, a wheel's step each frame, down the whole list and back.
  const scrollStart = performance.now();
  await new Promise((resolve) => {
    const step = () => {
      const elapsed = performance.now() - scrollStart;
      if (elapsed > 2000) {
        resolve();
        return;
      }
      const span = lines.scrollHeight - lines.clientHeight;
      lines.scrollTop = elapsed < 1000 ? (span * elapsed) / 1000 : span * (2 - elapsed / 1000);
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
  watching = false;
  const scrollFrames = frames.splice(0).slice(1);
  scrollFrames.sort((a, b) => a - b);
  return { countMs, shownMs, longestShowFrame: Math.max(...showFrames),
    medianScrollFrame: scrollFrames[Math.floor(scrollFrames.length / 2)],
    p95ScrollFrame: scrollFrames[Math.floor(scrollFrames.length * 0.95)],
    longestScrollFrame: scrollFrames[scrollFrames.length - 1], scrollFrameCount: scrollFrames.length };
});
await context.close();
console.log(`537,824-line result: counted ${Fixed(long.countMs, 0)} ms after Enter; goal 2000 ms: ` +
  `${Fixed(long.countMs / 2000)} (at most 1, ${Verdict(long.countMs, 2000)}); every line made ` +
  `and the list shown ${Fixed(long.shownMs, 0)} ms after Enter, its longest frame meanwhile ` +
  `${Fixed(long.longestShowFrame, 0)} ms`);
console.log(`537,824-line result scrolled end to end and back in 2 s: ${long.scrollFrameCount} ` +
  `frames, median ${Fixed(long.medianScrollFrame, 1)} ms, 95th percentile ` +
  `${Fixed(long.p95ScrollFrame, 1)} ms, longest ${Fixed(long.longestScrollFrame, 1)} ms ` +
  `(a 60 Hz frame is 16.7 ms)`);

await Browser.close();
Site.server.close();
rmSync(Work, { recursive: true, force: true });
