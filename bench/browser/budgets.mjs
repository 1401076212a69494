// The browser build's budgets, measured in one run beside the desktop build:
//   node bench/browser/budgets.mjs [--rounds N] [--seconds S] [--desktop BUILD_BENCH] [--json FILE]
// download (compressed bytes of every file of the site), navigation to the menu's first frame,
// PLAY to the next scene and the bot match's scene switch, and frame CPU at 900 x 1600 during a bot
// match played with touch drags. With --desktop (a Release build with the benchmarks), the same
// figures of the desktop game: its files, render_bench's software frames, window_bench under Xvfb.
import { execFileSync, spawnSync } from "node:child_process";
import { readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";

import { launchBrowser } from "../../tests/web/lib/browser.mjs";
import { dragWorld, inspect, tapObject, waitFor, waitForMenu, waitForScene } from "../../tests/web/lib/game.mjs";
import { paths, Services } from "../../tests/web/lib/services.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const ROUNDS = Number(option("--rounds", 5));
const SECONDS = Number(option("--seconds", 30));
const DESKTOP = option("--desktop", null);
const JSON_OUT = option("--json", null);
const TUTORED = { matchtutored: "1", tutored: "1", guesttutorial: "1" };

const median = (xs) => quantile(xs, 0.5);
function quantile(xs, q) {
  const s = [...xs].sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s[Math.min(s.length - 1, Math.floor(q * (s.length - 1) + 0.5))];
}
const mib = (bytes) => (bytes / 1048576).toFixed(2);

function download(site) {
  const files = readdirSync(site).filter((f) => !f.endsWith(".gz") && !f.endsWith(".br"));
  const rows = files.map((f) => ({
    file: f,
    raw: statSync(join(site, f)).size,
    gzip: statSync(join(site, f + ".gz")).size,
    brotli: statSync(join(site, f + ".br")).size,
  }));
  const total = (k) => rows.reduce((s, r) => s + r[k], 0);
  return { files: rows, raw: total("raw"), gzip: total("gzip"), brotli: total("brotli") };
}

function packShares(pack) {
  // What the resource pack is made of, by top folder (raw bytes; PNG and Vorbis barely compress).
  const out = {};
  for (const dir of readdirSync(pack)) {
    const p = join(pack, dir);
    if (!statSync(p).isDirectory()) continue;
    out[dir] = Number(execFileSync("du", ["-sb", p], { encoding: "utf8" }).split("\t")[0]);
  }
  return out;
}

async function startup(browser, url) {
  const menu = [], play = [], switchFrame = [];
  for (let i = 0; i < ROUNDS; ++i) {
    // A new context each round: an empty cache, as a first visit.
    const context = await browser.newContext({ viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
    await context.addInitScript((prefs) => localStorage.setItem("tiltaro.prefs", JSON.stringify(prefs)), TUTORED);
    const page = await context.newPage();
    await page.goto(url);
    await waitForScene(page, 0);
    menu.push(await page.evaluate(() => Module.tiltaroPage.sceneShown[0]));
    await waitForMenu(page);
    const tapped = await page.evaluate(() => performance.now());
    await tapObject(page, "GuestPlayButton");
    await waitForScene(page, 1);
    play.push((await page.evaluate(() => Module.tiltaroPage.sceneShown[1])) - tapped);
    await waitForScene(page, 3, 30000);
    // The frame in which the bot match was built and first drawn.
    switchFrame.push(await page.evaluate(() => {
      const p = Module.tiltaroPage;
      const i = p.frameEnds.findIndex((t) => t >= p.sceneShown[3]);
      return p.frames[i];
    }));
    await context.close();
  }
  return { menuMs: menu, playToMatchmakingMs: play, botMatchSwitchFrameMs: switchFrame };
}

async function frames(browser, url) {
  const context = await browser.newContext({ viewport: { width: 900, height: 1600 }, deviceScaleFactor: 1, hasTouch: true });
  await context.addInitScript((prefs) => localStorage.setItem("tiltaro.prefs", JSON.stringify(prefs)), TUTORED);
  const page = await context.newPage();
  await page.goto(url);
  await waitForMenu(page);
  await tapObject(page, "GuestPlayButton");
  await waitForScene(page, 3, 30000);
  await page.waitForTimeout(2000);  // images loaded, caches and layers built
  const first = await page.evaluate(() => Module.tiltaroPage.frames.length);
  const began = Date.now();
  let shots = 0;
  while (Date.now() - began < SECONDS * 1000) {
    const m = await inspect(page, "match");
    const coin = await inspect(page, "tag coin");
    if (m.my_turn && coin.found) {
      const aim = { x: [-1.2, 1.2, 0][shots++ % 3], y: 4.6 };
      const d = { x: aim.x - coin.world.x, y: aim.y - coin.world.y };
      const len = Math.hypot(d.x, d.y);
      await dragWorld(page, coin.world, { x: coin.world.x + (d.x / len) * 5.5, y: coin.world.y + (d.y / len) * 5.5 });
    }
    await page.waitForTimeout(700);
  }
  const { cpu, ends, size } = await page.evaluate((n) => ({
    cpu: Module.tiltaroPage.frames.slice(n),
    ends: Module.tiltaroPage.frameEnds.slice(n),
    size: Module.tiltaroPage.inspect("state"),
  }), first);
  await context.close();
  const elapsed = (ends[ends.length - 1] - ends[0]) / 1000;
  const gaps = ends.slice(1).map((t, i) => t - ends[i]);
  return {
    size: `${size.width}x${size.height}`,
    frames: cpu.length,
    seconds: elapsed,
    fps: (cpu.length - 1) / elapsed,
    // A frame that came more than half a frame late at 60 Hz.
    lateFrames: gaps.filter((g) => g > 1000 / 60 * 1.5).length,
    cpuMedianMs: median(cpu),
    cpuP99Ms: quantile(cpu, 0.99),
    cpuMaxMs: Math.max(...cpu),
    shots,
  };
}

function desktop(build) {
  const out = {};
  const sim = join(build, "app/tiltaro-sim");
  const render = join(build, "bench/render/render_bench");
  const window = join(build, "bench/render/window_bench");
  out.files = { tiltaro: statSync(join(build, "app/tiltaro")).size, resources: Number(execFileSync("du", ["-sb", join(build, "resources")], { encoding: "utf8" }).split("\t")[0]) };
  const r = spawnSync(render, [], { encoding: "utf8" });
  if (r.status === 0) out.renderBench = JSON.parse(r.stdout);
  // The real window under Xvfb, software renderer, 900 x 1600, as the browser's canvas.
  const display = process.env.TILTARO_BENCH_DISPLAY || ":93";
  const xvfb = spawnSync("sh", ["-c", `Xvfb ${display} -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 & echo $!`], { encoding: "utf8" });
  const xvfbPid = Number(xvfb.stdout.trim());
  spawnSync("sleep", ["1"]);
  const w = spawnSync(window, ["--renderer", "software", "--size", "900x1600", "--seconds", String(SECONDS)],
    { encoding: "utf8", env: { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: "dummy", ALSOFT_DRIVERS: "null" } });
  if (xvfbPid) process.kill(xvfbPid);
  if (w.status === 0) out.windowBench = JSON.parse(w.stdout);
  void sim;
  return out;
}

const services = new Services();
await services.startWeb({ botPercentage: 100 });
await services.startSite();
const browser = await launchBrowser();
const result = { download: download(paths().site), pack: packShares(join(paths().site, "../pack")) };
try {
  result.startup = await startup(browser, services.url);
  result.frames = await frames(browser, services.url);
} finally {
  await browser.close();
  await services.stop();
}
if (DESKTOP) result.desktop = desktop(DESKTOP);
if (JSON_OUT) writeFileSync(JSON_OUT, JSON.stringify(result, null, 2));

// render_bench's frames of the same match span: the game's step and the layered software render.
function desktopFrame(r) {
  if (!r) return "";
  const t = r.game_tick_and_draw_list, l = r.render.layered;
  return `tick ${t.median_ms.toFixed(2)} / ${t.p99_ms.toFixed(2)} + render ${l.median_ms.toFixed(2)} / ${l.p99_ms.toFixed(2)} / ${l.max_ms.toFixed(2)} ms (render_bench)`;
}
const s = result.startup, f = result.frames, d = result.download;
const rows = [
  ["Download, compressed (brotli / gzip)", "≤ 8 MB", `${mib(d.brotli)} / ${mib(d.gzip)} MiB (raw ${mib(d.raw)})`,
   result.desktop ? `game ${mib(result.desktop.files.tiltaro)} MiB + resources ${mib(result.desktop.files.resources)} MiB (installed, raw)` : ""],
  ["Navigation → first menu frame (median / max)", "≤ 1.5 s", `${median(s.menuMs).toFixed(0)} / ${Math.max(...s.menuMs).toFixed(0)} ms`, ""],
  ["PLAY → next scene's first frame (median)", "", `${median(s.playToMatchmakingMs).toFixed(0)} ms`, ""],
  ["Bot match: the frame that builds and first draws it (median / max)", "≤ 0.5 s", `${median(s.botMatchSwitchFrameMs).toFixed(0)} / ${Math.max(...s.botMatchSwitchFrameMs).toFixed(0)} ms`, ""],
  [`Frame CPU at ${f.size}, software (median / p99 / max)`, "≤ 4 / ≤ 8 ms", `${f.cpuMedianMs.toFixed(2)} / ${f.cpuP99Ms.toFixed(2)} / ${f.cpuMaxMs.toFixed(2)} ms`,
   desktopFrame(result.desktop?.renderBench)],
  [`Frames in ${f.seconds.toFixed(1)} s of a bot match`, "60 fps", `${f.fps.toFixed(1)} fps, ${f.lateFrames} late of ${f.frames}`,
   result.desktop?.windowBench ? `window: ${result.desktop.windowBench.frames_per_second.toFixed(1)} fps, ${result.desktop.windowBench.cpu_ms_per_frame.toFixed(2)} ms CPU/frame (whole process)` : ""],
];
console.log("| budget | target | browser | desktop |\n|---|---|---|---|");
for (const r of rows) console.log(`| ${r.join(" | ")} |`);
console.log("\npack (raw bytes by folder):", JSON.stringify(result.pack));
