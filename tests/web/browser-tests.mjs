// The browser page's tests, in Debian's chromium driven by playwright-core, headless, against the
// site of scripts/web.sh served on the loopback: the page interface against the native
// wendrake-cli byte for byte, and the page driven as a person would, found by accessible names.
// Every test also checks that the page asked no other host for anything and showed no error.
//   node browser-tests.mjs --site DIR --cli WENDRAKE-CLI --modules NODE_MODULES
// NODE_MODULES holds playwright-core (scripts/web.sh installs it from this folder's lock file).
// The chromium is $WENDRAKE_CHROMIUM, else chromium on PATH. Ends with "N passed, N failed".
import { execFile } from "node:child_process";
import { createRequire } from "node:module";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join, resolve } from "node:path";
import { StartServer } from "../../src/web/serve.mjs";

function Arguments() {
  const options = { site: "", cli: "", modules: "" };
  const argv = process.argv.slice(2);
  for (let at = 0; at < argv.length; at += 2) {
    const name = argv[at].replace(/^--/, "");
    if (!(name in options) || at + 1 >= argv.length) {
      console.error("usage: node browser-tests.mjs --site DIR --cli WENDRAKE-CLI " +
        "--modules NODE_MODULES");
      process.exit(2);
    }
    options[name] = resolve(argv[at + 1]);
  }
  if (!options.site || !options.cli || !options.modules) {
    console.error("browser-tests.mjs: --site, --cli and --modules are needed");
    process.exit(2);
  }
  return options;
}

function Chromium() {
  if (process.env.WENDRAKE_CHROMIUM) {
    return process.env.WENDRAKE_CHROMIUM;
  }
  for (const folder of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      if (folder && existsSync(join(folder, name))) {
        return join(folder, name);
      }
    }
  }
  console.error("browser-tests.mjs: no chromium on PATH (apt-get install chromium, or set " +
    "WENDRAKE_CHROMIUM)");
  process.exit(1);
}

const Options = Arguments();
const Require = createRequire(join(Options.modules, "..", "browser-tests.cjs"));
const { chromium } = Require("playwright-core");
// The numbers are made with the very libphonenumber build the page loads.
const PhoneLibrary = Require(join(Options.site, "libphonenumber.js"));

// The native program with the browser's language as its locale, in the tests' folder, so that
// the files the tests open there are named as the page names them.
const NativeEnvironment = { ...process.env, LANG: "en_US.UTF-8" };
for (const name of ["LC_ALL", "LC_MESSAGES", "LC_TELEPHONE", "LANGUAGE"]) {
  delete NativeEnvironment[name];
}

function Native(args) {
  return new Promise((resolvePromise) => {
    execFile(Options.cli, args, { env: NativeEnvironment, cwd: Work, encoding: "buffer",
      maxBuffer: 1 << 30 }, (error, stdout, stderr) => {
      const status = error ? (typeof error.code === "number" ? error.code : -1) : 0;
      resolvePromise({ stdout: stdout.toString("utf8"), stderr: stderr.toString("utf8"), status });
    });
  });
}

// Runs every call of calls (argument lists) natively, eight at a time.
async function NativeAll(calls) {
  const results = new Array(calls.length);
  let next = 0;
  await Promise.all(Array.from({ length: 8 }, async () => {
    while (next < calls.length) {
      const index = next++;
      results[index] = await Native(calls[index]);
    }
  }));
  return results;
}

// A generator of the same numbers in every run.
function Random(seed) {
  let state = seed >>> 0;
  return (n) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return Math.floor((state / 4294967296) * n);
  };
}

const Tests = [];
function Test(name, body) {
  Tests.push({ name, body });
}

const Site = await StartServer(Options.site);
const Origin = new URL(Site.url).host;
const Browser = await chromium.launch({
  executablePath: Chromium(),
  headless: true,
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--disable-domain-reliability", "--no-first-run", "--no-pings",
    "--disable-client-side-phishing-detection", "--metrics-recording-only", "--lang=en-US"],
});
const Work = mkdtempSync(join(tmpdir(), "wendrake-web-"));

// A fresh page of the site, watched: requests to any other host are refused and noted, and so
// is every error the page reports.
async function OpenPage(contextOptions = {}) {
  const context = await Browser.newContext({ locale: "en-US", acceptDownloads: true,
    ...contextOptions });
  const watch = { foreign: [], errors: [] };
  await context.route("**/*", (route) => {
    const url = new URL(route.request().url());
    if (url.host !== Origin && url.protocol !== "data:" && url.protocol !== "blob:") {
      watch.foreign.push(url.href);
      return route.abort();
    }
    return route.continue();
  });
  const page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error") {
      watch.errors.push(message.text());
    }
  });
  page.on("pageerror", (error) => watch.errors.push(error.message));
  await page.goto(Site.url);
  await page.evaluate(() => window.wendrakeReady.then(() => true));
  return { context, page, watch };
}

async function ClosePage({ context, watch }) {
  await context.close();
  if (watch.foreign.length > 0) {
    throw new Error(`the page asked other hosts: ${watch.foreign.join(", ")}`);
  }
  if (watch.errors.length > 0) {
    throw new Error(`the page reported errors: ${watch.errors.join(" | ")}`);
  }
}

async function WithPage(body, contextOptions) {
  const opened = await OpenPage(contextOptions);
  try {
    await body(opened.page);
  } finally {
    await ClosePage(opened);
  }
}

function Check(condition, message) {
  if (!condition) {
    throw new Error(message);
  }
}

// Compares the page's results with the native ones, naming the first call that differs.
function SameResults(calls, page, native) {
  let differing = 0;
  let first = "";
  for (let k = 0; k < calls.length; ++k) {
    const a = page[k];
    const b = native[k];
    if (a.stdout !== b.stdout || a.stderr !== b.stderr || a.status !== b.status) {
      if (differing++ === 0) {
        first = `${JSON.stringify(calls[k])}: page ${JSON.stringify(a).slice(0, 400)}, ` +
          `native ${JSON.stringify(b).slice(0, 400)}`;
      }
    }
  }
  Check(differing === 0, `${differing} of ${calls.length} differ; first ${first}`);
}

// Digit requests: random digits with separators, the request table's cases, and odd input.
function DigitRequests() {
  const random = Random(23);
  const requests = ["", "1", "228", "41228", "419", "999", "4x12a28", "2121212121212",
    "43556196753", "266472885284667", "6338196816618837329", "0", "1111", " 4 3 5 5 6 ",
    "-43556", "+1 (800) 356-9377", "é43556", "4".repeat(300), "2".repeat(256),
    "7673717673717673"];
  for (let k = 0; requests.length < 3000; ++k) {
    const length = 1 + random(18);
    let text = "";
    for (let d = 0; d < length; ++d) {
      const roll = random(20);
      text += roll === 0 ? "1" : roll === 1 ? "0" : roll === 2 ? "x" : String(2 + random(8));
    }
    requests.push(text);
  }
  return requests;
}

Test("the page interface gives the command line's bytes for 3,000 digit requests", async () => {
  const requests = DigitRequests();
  const native = await NativeAll(requests.map((text) => ["--", text]));
  await WithPage(async (page) => {
    const results = await page.evaluate((texts) => texts.map((text) => window.wendrake.digits(text)),
      requests);
    SameResults(requests, results, native);
    const counted = await page.evaluate((texts) =>
      texts.map((text) => window.wendrake.digits(text, { count: true })), requests.slice(0, 300));
    SameResults(requests.slice(0, 300), counted,
      await NativeAll(requests.slice(0, 300).map((text) => ["--count", "--", text])));
    // Phone options without the phone mode are the command line's usage errors.
    const misplaced = [{ top: 3 }, { foldAccents: true }, { region: "US" }];
    SameResults(misplaced, await page.evaluate((list) =>
      list.map((options) => window.wendrake.digits("228", options)), misplaced),
    await NativeAll([["--top", "3", "228"], ["--fold-accents", "228"], ["--region", "US", "228"]]));
  });
});

// Numbers of several countries: valid example numbers of each and numbers near them, written
// nationally, internationally and with letters, and texts that are no number.
function PhoneCalls() {
  const util = PhoneLibrary.PhoneNumberUtil.getInstance();
  const formats = PhoneLibrary.PhoneNumberFormat;
  const types = PhoneLibrary.PhoneNumberType;
  const random = Random(21);
  const calls = [];
  const regions = ["US", "CA", "GB", "DE", "FR", "IT", "ES", "NL", "CH", "AU", "JP", "IN", "BR"];
  for (const region of regions) {
    for (const type of [types.FIXED_LINE, types.MOBILE, types.TOLL_FREE]) {
      const example = util.getExampleNumberForType(region, type);
      if (!example) {
        continue;
      }
      const national = util.format(example, formats.NATIONAL);
      const international = util.format(example, formats.INTERNATIONAL);
      const near = national.replace(/[0-9](?=[^0-9]*$)/, String(random(10)));
      calls.push({ text: national, options: { region } });
      calls.push({ text: international, options: {} });
      calls.push({ text: near, options: { region, top: 3 } });
      calls.push({ text: util.format(example, formats.E164), options: { count: true } });
      calls.push({ text: national, options: { region, last: 4, shortest: 3 } });
      calls.push({ text: international, options: { whole: true, top: 5 } });
    }
  }
  for (let k = 0; calls.length < 300; ++k) {
    const digits = Array.from({ length: 7 + random(5) }, () => String(random(10))).join("");
    const region = regions[random(regions.length)];
    calls.push({ text: `+${util.getCountryCodeForRegion(region)} ${digits}`, options: {} });
    calls.push({ text: digits, options: { region, top: 1 + random(20) } });
  }
  calls.push(
    { text: "1-800-FLOWERS", options: {} },
    { text: "1-800-FLOWERS", options: { all: true } },
    { text: "+44 20 7946 0958", options: { region: "fr" } },
    { text: "0", options: {} },
    { text: "", options: {} },
    { text: "12x3!", options: {} },
    { text: "1234567890123456", options: {} },
    { text: "+1 800 356 9377", options: { top: 0 } },
    { text: "+1 800 356 9377", options: { top: 3, all: true } },
    { text: "+1 800 356 9377", options: { region: "XX" } },
    { text: "+1 800 356 9377", options: { whole: true, last: 4 } },
    { text: "+1 800 356 9377", options: { top: "1\u001b]0;x\u0007" } },
    { text: "+1 800 356 9377", options: { region: "\u001b[2J" } },
    { text: "+1 800 356 9377", options: { shortest: "9".repeat(400) } },
    { text: "12\u001b]0;x\u00073", options: {} },
    { text: "5".repeat(5000), options: {} });
  return calls;
}

function PhoneArguments({ text, options }) {
  const args = ["--phone"];
  for (const [name, value] of Object.entries(options)) {
    const option = `--${name.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}`;
    args.push(...(value === true ? [option] : [option, String(value)]));
  }
  return [...args, "--", text];
}

Test("the page interface gives the command line's bytes for 300 phone numbers of 13 countries",
  async () => {
    const calls = PhoneCalls();
    const native = await NativeAll(calls.map(PhoneArguments));
    await WithPage(async (page) => {
      const results = await page.evaluate((list) =>
        list.map(({ text, options }) => window.wendrake.phone(text, options)), calls);
      SameResults(calls, results, native);
      const texts = ["1-800-FLOWERS", "+33 1 23 45 67 89", "030-FLOWERS", "x", "(0)20 HELLO"];
      const digits = await page.evaluate((list) =>
        list.flatMap((text) => [window.wendrake.toDigits(text), window.wendrake.toDigits(text,
          { region: "DE" })]), texts);
      SameResults(texts.flatMap((text) => [text, text]), digits, await NativeAll(
        texts.flatMap((text) => [["--to-digits", "--", text],
          ["--to-digits", "--region", "DE", "--", text]])));
    });
  });

Test("a dictionary opened from bytes answers as --dictionary does, and a bad one changes nothing",
  async () => {
    const list = join(Work, "words.txt");
    writeFileSync(list, "act bat cat i\nCafé naïve Straße über\npopes pores\n");
    const compressed = join(Work, "words.Dic");
    await Native(["--dictionary", list, "--save", compressed]);
    const damaged = join(Work, "damaged.Dic");
    writeFileSync(damaged, Buffer.from([0x85, 0x61, 0x62, 0x0a, 0xff, 0xfe, 0x0a, 0x8f, 0x0a]));
    const requests = ["228", "41228", "4x12a28", "76737", "2233", "222"];
    const native = {};
    for (const file of [list, compressed, damaged]) {
      native[file] = await NativeAll(requests.map((text) =>
        ["--dictionary", file.slice(Work.length + 1), "--", text]));
    }
    const latin1 = join(Work, "latin1.txt");
    writeFileSync(latin1, Buffer.from("cafe\nstra\xdfe\n", "latin1"));
    const folded = await NativeAll(["2233", "+1 222 8837", "628483"].map((text) =>
      ["--dictionary", "words.txt", "--phone", "--fold-accents", "--", text]));
    const foldedLatin1 = await NativeAll(["2233", "787"].map((text) =>
      ["--dictionary", "latin1.txt", "--phone", "--fold-accents", "--", text]));
    await WithPage(async (page) => {
      for (const file of [list, compressed, damaged]) {
        const name = file.slice(Work.length + 1);
        const results = await page.evaluate(({ name, bytes, texts }) => {
          const opened = window.wendrake.openDictionary(name, new Uint8Array(bytes));
          return [opened, ...texts.map((text) => window.wendrake.digits(text))];
        }, { name, bytes: [...readFileSync(file)], texts: requests });
        Check(results[0].status === 0 && results[0].stdout === "",
          `opening ${name}: ${JSON.stringify(results[0])}`);
        SameResults(requests, results.slice(1), native[file]);
      }
      const foldedResults = await page.evaluate(({ bytes }) => {
        window.wendrake.openDictionary("words.txt", new Uint8Array(bytes));
        return ["2233", "+1 222 8837", "628483"].map((text) =>
          window.wendrake.phone(text, { foldAccents: true }));
      }, { bytes: [...readFileSync(list)] });
      SameResults(["2233", "+1 222 8837", "628483"], foldedResults, folded);
      // A text that is not UTF-8 is named in a warning at each folded request, as at each run.
      const latin1Results = await page.evaluate(({ bytes }) => {
        window.wendrake.openDictionary("latin1.txt", new Uint8Array(bytes));
        return ["2233", "787"].map((text) => window.wendrake.phone(text, { foldAccents: true }));
      }, { bytes: [...readFileSync(latin1)] });
      Check(/not UTF-8/.test(latin1Results[1].stderr), "no warning for a Latin-1 list");
      SameResults(["2233", "787"], latin1Results, foldedLatin1);
      await page.evaluate(({ bytes }) => window.wendrake.openDictionary("words.txt",
        new Uint8Array(bytes)), { bytes: [...readFileSync(list)] });
      // A name that is no plain file name is refused, and the words stay those of words.txt.
      const refused = await page.evaluate(() => [
        window.wendrake.openDictionary("../etc/passwd", new Uint8Array([97, 10])),
        window.wendrake.digits("228")]);
      Check(refused[0].status === 2 && /file's name/.test(refused[0].stderr),
        `a path as a name: ${JSON.stringify(refused[0])}`);
      Check(refused[1].stdout === " ACT\n BAT\n CAT\n", `after the refusal: ${refused[1].stdout}`);
    });
  });

// A word list in which 76737 spells 14 words, so that five segments of it give 14^5 = 537,824
// lines, as wamerican-huge gives.
function LongResultList() {
  const words = [];
  for (const a of "prs") for (const b of "mno") for (const c of "prs") for (const d of "def") {
    for (const e of "prs") {
      words.push(a + b + c + d + e);
    }
  }
  return words.slice(0, 14).join("\n") + "\n";
}
const LongRequest = "76737176737176737176737176737";

Test("the controls work by their accessible names, by keyboard and with a file opened",
  async () => {
    const list = join(Work, "mine.txt");
    writeFileSync(list, "act bat cat i\n");
    await WithPage(async (page) => {
      const request = page.getByRole("textbox", { name: "Request" });
      const status = page.getByRole("status");
      const result = page.getByRole("region", { name: "Result" });
      await request.click();
      await page.keyboard.type("43556196753");
      await page.keyboard.press("Enter");
      await status.filter({ hasText: "1 line." }).waitFor();
      // The count is shown first, then the lines.
      await result.getByRole("listitem").filter({ hasText: "HELLO WORLD" }).waitFor();
      Check(await result.getByRole("listitem").count() === 1, "Enter gave more than HELLO WORLD");
      await request.fill("4x12a28");
      await page.getByRole("button", { name: "Generate words" }).click();
      await status.filter({ hasText: /^[0-9,]+ lines\.$/ }).waitFor();
      await result.getByRole("listitem").filter({ hasText: "I ACT" }).first().waitFor();
      Check(await result.getByRole("listitem").first().innerText() ===
        'Unhandled characters "xa" ignored.', "the removed characters are not named first");

      await page.getByRole("checkbox", { name: "Phone number mode" }).check();
      await page.getByRole("combobox", { name: "Region" }).selectOption("US");
      await request.fill("1-800-FLOWERS");
      await request.press("Enter");
      await status.filter({ hasText: "the best 10 shown. Valid number: +1 800-356-9377." })
        .waitFor();
      Check(await result.getByRole("listitem").count() === 10, "not 10 renderings shown");
      Check(await result.getByRole("listitem").first().innerText() === "1-800-FLOWERS",
        "the best rendering is not first");
      await page.getByRole("checkbox", { name: "All renderings" }).check();
      await page.getByRole("button", { name: "Generate words" }).click();
      const count = (await status.innerText()).match(/^([0-9,]+) renderings/);
      Check(count && !/best/.test(await status.innerText()), `all: ${await status.innerText()}`);
      await page.getByRole("button", { name: "Words to digits" }).click();
      await status.filter({ hasText: "1 line: 1-800-3569377, +1 800-356-9377." }).waitFor();
      await request.fill("12x3!");
      await request.press("Enter");
      await status.filter({ hasText: "is not a phone number" }).waitFor();

      await page.getByRole("checkbox", { name: "Phone number mode" }).uncheck();
      await page.getByLabel("Open your own word list or .Dic file").setInputFiles(list);
      await status.filter({ hasText: "Opened mine.txt: 4 words." }).waitFor();
      await request.fill("228");
      await request.press("Enter");
      await status.filter({ hasText: "3 lines." }).waitFor();
      await result.getByRole("listitem").filter({ hasText: "CAT" }).waitFor();
      Check((await result.getByRole("listitem").allInnerTexts()).join("|") ===
        " ACT| BAT| CAT", "the opened file's words are not used");
    });
  });

Test("a 537,824-line result is counted, scrolled, copied and downloaded whole", async () => {
  const list = join(Work, "long.txt");
  writeFileSync(list, LongResultList());
  const native = await Native(["--dictionary", list, "--", LongRequest]);
  await WithPage(async (page) => {
    await page.getByLabel("Open your own word list or .Dic file").setInputFiles(list);
    await page.getByRole("status").filter({ hasText: "Opened long.txt: 14 words." }).waitFor();
    await page.getByRole("textbox", { name: "Request" }).fill(LongRequest);
    await page.getByRole("textbox", { name: "Request" }).press("Enter");
    await page.getByRole("status").filter({ hasText: "537,824 lines." }).waitFor();
    const items = page.getByRole("region", { name: "Result" }).getByRole("listitem");
    await items.first().waitFor();
    Check(await items.count() < 200, "the list lays out more than the lines on screen");
    // Scrolled by keyboard to the end, the list shows the last line.
    await page.locator("#lines").focus();
    await page.keyboard.press("End");
    await page.waitForFunction(() => [...document.querySelectorAll("#lines .line")]
      .some((row) => row.getAttribute("aria-posinset") === "537824"));
    const last = native.stdout.slice(native.stdout.lastIndexOf("\n", native.stdout.length - 2) + 1,
      -1);
    Check(await items.last().innerText() === last, "the last line shown is not the last line");
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await page.getByRole("button", { name: "Copy all lines" }).click();
    await page.getByRole("status").filter({ hasText: "Copied 537,824 lines." }).waitFor();
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    Check(copied === native.stdout, `the copy holds ${copied.length} characters, not ` +
      `${native.stdout.length}`);
    // Ctrl+C in the list copies every line too, not only those laid out.
    await page.evaluate(() => navigator.clipboard.writeText(""));
    await page.locator("#lines").focus();
    await page.keyboard.press("Control+C");
    const keyed = await page.evaluate(() => navigator.clipboard.readText());
    Check(keyed === native.stdout, `Ctrl+C copied ${keyed.length} characters, not ` +
      `${native.stdout.length}`);
    const [download] = await Promise.all([page.waitForEvent("download"),
      page.getByRole("button", { name: "Download" }).click()]);
    const saved = join(Work, "download.txt");
    await download.saveAs(saved);
    Check(readFileSync(saved, "utf8") === native.stdout, "the download is not the whole result");
  });
});

Test("on a phone's 360-pixel screen the page does not scroll sideways and still answers",
  async () => {
    await WithPage(async (page) => {
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      Check(width <= 360, `the page is ${width} pixels wide`);
      await page.getByRole("checkbox", { name: "Phone number mode" }).check();
      await page.getByRole("textbox", { name: "Request" }).fill("+1 800 356 9377");
      await page.getByRole("button", { name: "Generate words" }).click();
      await page.getByRole("status").filter({ hasText: "Valid number" }).waitFor();
      const after = await page.evaluate(() => document.documentElement.scrollWidth);
      Check(after <= 360, `with a result the page is ${after} pixels wide`);
      const button = await page.getByRole("button", { name: "Generate words" }).boundingBox();
      Check(button.x >= 0 && button.x + button.width <= 360, "the button is off the screen");
    }, { viewport: { width: 360, height: 740 }, isMobile: true, hasTouch: true,
      deviceScaleFactor: 2 });
  });

Test("every control is reached by Tab, and the page says what it is and whose words it uses",
  async () => {
    await WithPage(async (page) => {
      const reached = [];
      for (let k = 0; k < 12; ++k) {
        await page.keyboard.press("Tab");
        reached.push(await page.evaluate(() => document.activeElement.id));
      }
      for (const id of ["request", "phone-mode", "generate", "lines", "dictionary-file"]) {
        Check(reached.includes(id), `Tab never reaches #${id}: ${reached.join(", ")}`);
      }
      const text = await page.locator("body").innerText();
      for (const credit of ["SCOWL", "Kevin Atkinson", "MIT licence", "CC BY 4.0",
        "libphonenumber"]) {
        Check(text.includes(credit), `the page does not name ${credit}`);
      }
      for (const file of ["LICENSE.txt", "COPYING.SCOWL.txt", "COPYING.naughty-words.txt"]) {
        const response = await page.request.get(Site.url + file);
        Check(response.ok(), `${file} is not served`);
      }
    });
  });

let passed = 0;
let failed = 0;
for (const { name, body } of Tests) {
  const start = Date.now();
  try {
    await body();
    ++passed;
    console.log(`ok    ${name} (${Date.now() - start} ms)`);
  } catch (error) {
    ++failed;
    console.log(`FAIL  ${name}\n      ${error.stack || error}`);
  }
}
await Browser.close();
Site.server.close();
rmSync(Work, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
