// Saves pictures of the browser page for a person to look at, as a browser shows it: a wide
// window with a digit request's lines, and a phone's 360-pixel screen in phone number mode, from
// the page's top to its result.
//   node screenshots.mjs --site DIR --modules NODE_MODULES --out FOLDER
// writes FOLDER/web-wide.png and FOLDER/web-phone.png (doc/ holds the README's two).
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { StartServer } from "../../src/web/serve.mjs";

const Options = { site: "", modules: "", out: "" };
const argv = process.argv.slice(2);
for (let at = 0; at + 1 < argv.length; at += 2) {
  Options[argv[at].replace(/^--/, "")] = resolve(argv[at + 1]);
}
if (Object.values(Options).some((value) => value === "")) {
  console.error("usage: node screenshots.mjs --site DIR --modules NODE_MODULES --out FOLDER");
  process.exit(2);
}
const { chromium } = createRequire(join(Options.modules, "..", "screenshots.cjs"))(
  "playwright-core");
const Site = await StartServer(Options.site);
const Browser = await chromium.launch({
  executablePath: process.env.WENDRAKE_CHROMIUM || execFileSync("sh", ["-c",
    "command -v chromium || command -v chromium-browser"]).toString().trim(),
  headless: true,
  args: ["--disable-background-networking", "--disable-component-update", "--no-first-run",
    "--lang=en-US", "--font-render-hinting=none"],
});

// drive may give the height of the page to show, from its top; else the window is shown.
async function Picture(file, contextOptions, drive) {
  const context = await Browser.newContext({ locale: "en-US", colorScheme: "light",
    ...contextOptions });
  const page = await context.newPage();
  await page.goto(Site.url);
  await page.evaluate(() => window.wendrakeReady.then(() => true));
  const height = await drive(page);
  await page.screenshot({ path: join(Options.out, file), fullPage: height !== undefined,
    clip: height === undefined ? undefined
      : { x: 0, y: 0, width: contextOptions.viewport.width, height } });
  await context.close();
  console.log(`screenshots.mjs: wrote ${join(Options.out, file)}`);
}

await Picture("web-wide.png", { viewport: { width: 1100, height: 860 } }, async (page) => {
  await page.getByRole("textbox", { name: "Request" }).fill("6338196816618837329");
  await page.getByRole("textbox", { name: "Request" }).press("Enter");
  await page.getByRole("region", { name: "Result" }).getByRole("listitem")
    .filter({ hasText: "MEET YOU ON TUESDAY" }).first().waitFor();
});

await Picture("web-phone.png", { viewport: { width: 360, height: 760 }, deviceScaleFactor: 1.5,
  isMobile: true, hasTouch: true }, async (page) => {
  await page.getByRole("checkbox", { name: "Phone number mode" }).check();
  await page.getByRole("combobox", { name: "Region" }).selectOption("US");
  await page.getByRole("textbox", { name: "Request" }).fill("1-800-356-9377");
  await page.getByRole("button", { name: "Generate words" }).click();
  await page.getByRole("status").filter({ hasText: "Valid number" }).waitFor();
  // From the heading to the end of the result.
  const result = await page.getByRole("region", { name: "Result" }).boundingBox();
  return Math.ceil(result.y + result.height + 16);
});

await Browser.close();
Site.server.close();
