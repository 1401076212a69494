// The browser build on a phone: the page loads at a phone's viewport with touch, the menu comes
// up, the tutorial starts for a new player, and a bot match is played with touch drags until the
// player scores. Pictures go to $TILTARO_SHOTS when it is set.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchBrowser, openPhone } from "./lib/browser.mjs";
import { dragWorld, inspect, screenshot, tapObject, waitFor, waitForMenu, waitForScene } from "./lib/game.mjs";
import { Services } from "./lib/services.mjs";

const SHOTS = process.env.TILTARO_SHOTS;
const shot = (name) => (SHOTS ? join(SHOTS, name) : null);
// A player who has seen the menu's guide and played the tutorial.
const TUTORED = { matchtutored: "1", tutored: "1", guesttutorial: "1" };

describe("the game on a phone", { timeout: 240000 }, () => {
  let services, browser;
  before(async () => {
    services = new Services();
    await services.startWeb({ botPercentage: 100 });
    await services.startSite();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await services?.stop();
  });

  test("a new player sees the menu's guide, then the tutorial after PLAY", async () => {
    const page = await openPhone(browser, services.url);
    await waitForMenu(page);
    const state = await inspect(page, "state");
    // The canvas fills the portrait screen at device resolution, capped at the reference's pixels.
    assert.ok(state.height > state.width * 2, JSON.stringify(state));
    assert.ok(state.width * state.height <= 900 * 1600);
    await waitFor(page, "object GuestTutorialButton", (o) => o.found);
    await screenshot(page, shot("menu-guide.png"));
    await tapObject(page, "GuestTutorialButton");
    await tapObject(page, "GuestPlayButton");
    await waitForScene(page, 2);
    await page.waitForTimeout(3000);
    await screenshot(page, shot("tutorial.png"));
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem("tiltaro.prefs")).matchtutored), "1");
    await page.context().close();
  });

  test("PLAY leads a tutored player to a bot match, where touch drags score", async () => {
    const page = await openPhone(browser, "about:blank");
    await page.addInitScript((prefs) => {
      if (!localStorage.getItem("tiltaro.prefs")) localStorage.setItem("tiltaro.prefs", JSON.stringify(prefs));
    }, TUTORED);
    await page.goto(services.url);
    await waitForMenu(page);
    await screenshot(page, shot("menu.png"));
    await tapObject(page, "GuestPlayButton");
    await waitForScene(page, 3, 30000);

    // Shots at the top goal, at one post then the other, until one goes in.
    const aims = [-1.2, 1.2, -0.6, 0.6, 0];
    let shots = 0;
    let match, flight;
    const until = Date.now() + 150000;
    while (Date.now() < until) {
      match = await inspect(page, "match");
      if (match.goals.some((g) => g.side === "player") || match.finished) break;
      if (!match.my_turn) {
        await page.waitForTimeout(200);
        continue;
      }
      const coin = await inspect(page, "tag coin");
      if (!coin.found) {
        await page.waitForTimeout(200);
        continue;
      }
      const from = coin.world;
      const aim = { x: aims[shots % aims.length], y: 4.6 };
      const d = { x: aim.x - from.x, y: aim.y - from.y };
      const length = Math.hypot(d.x, d.y);
      const reach = 5.5;
      await dragWorld(page, from, { x: from.x + (d.x / length) * reach, y: from.y + (d.y / length) * reach });
      ++shots;
      // The coin on its way: the picture of the shot that scores is kept.
      await page.waitForTimeout(200);
      flight = await page.screenshot();
      await page.waitForTimeout(1300);
    }
    if (SHOTS && flight) writeFileSync(shot("bot-match-mid-shot.png"), flight);
    assert.ok(match.goals.some((g) => g.side === "player"), `no goal in ${shots} shots: ${JSON.stringify(match)}`);
    assert.ok(!page.consoleLines.some((l) => l.startsWith("pageerror")), page.consoleLines.join("\n"));
    await page.context().close();
  });
});
