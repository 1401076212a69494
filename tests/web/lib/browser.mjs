// Debian's chromium, headless, driven by playwright-core over the DevTools protocol. The sandbox
// stays on except for root, where chromium cannot start with it.
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";

export function findChromium() {
  if (process.env.TILTARO_CHROMIUM) return process.env.TILTARO_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  return null;
}

export async function launchBrowser() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium on PATH (or TILTARO_CHROMIUM)");
  return chromium.launch({
    executablePath,
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync",
      // Sound starts after a touch in the tests as on a phone; nothing plays out of a speaker.
      "--mute-audio",
    ],
  });
}

// A phone: 412 x 915 CSS pixels at 2.625 device pixels each, touch only.
export const PHONE = {
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2.625,
  isMobile: true,
  hasTouch: true,
};

// A page of a new context (its own storage), with its console kept for the test.
export async function openPhone(browser, url, options = {}) {
  const context = await browser.newContext({ ...PHONE, ...options });
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  page.consoleLines = lines;
  await page.goto(url);
  return page;
}
