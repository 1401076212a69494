// The page's life as a phone's: an account registered with the on-screen keyboard stays logged in
// across a reload without its password in storage, the back gesture stays in the game, and a page
// hidden for longer than the game allows silences the sound and forfeits the bot match.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launchBrowser, openPhone } from "./lib/browser.mjs";
import { inspect, tapObject, waitFor, waitForMenu, waitForScene } from "./lib/game.mjs";
import { Services } from "./lib/services.mjs";

const TUTORED = { matchtutored: "1", tutored: "1", guesttutorial: "1" };

async function typeInto(page, field, text) {
  await tapObject(page, field);
  await page.waitForFunction(() => document.activeElement?.id === "text-entry");
  await page.keyboard.type(text, { delay: 20 });
}

async function storedTexts(page) {
  return page.evaluate(() => Object.keys(localStorage).map((k) => k + "=" + localStorage.getItem(k)).join("\n"));
}

async function setVisible(page, visible) {
  await page.evaluate((shown) => {
    Object.defineProperty(document, "visibilityState", { value: shown ? "visible" : "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, visible);
}

async function audioStates(page) {
  return page.evaluate(() => {
    const states = [];
    Module.tiltaroPage.forEachAudio((a) => states.push(a.state));
    return states;
  });
}

describe("the page's life", { timeout: 180000 }, () => {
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

  test("a registered player is logged in again after a reload; the password is never stored in the clear", async () => {
    const page = await openPhone(browser, services.url);
    await waitForMenu(page);
    await tapObject(page, "GuestTutorialButton");
    await tapObject(page, "GuestRegisterButton");
    const password = "secret-" + Math.random().toString(36).slice(2, 10);
    await typeInto(page, "register_username", "phoneada");
    await typeInto(page, "register_password", password);
    await typeInto(page, "register_email", "phoneada@example.org");
    await tapObject(page, "RegisterButton");
    await waitFor(page, "text UsernameText", (t) => t.found && t.text.includes("phoneada"));
    // The vault's writes are asynchronous: wait for the encrypted entry.
    await page.waitForFunction(() => localStorage.getItem("tiltaro.vault") !== null);
    assert.ok(!(await storedTexts(page)).includes(password), "the password is in local storage in the clear");

    await page.reload();
    await waitForScene(page, 0);
    await waitFor(page, "text UsernameText", (t) => t.found && t.text.includes("phoneada"), 30000);
    assert.ok(!(await storedTexts(page)).includes(password));
    await page.context().close();
  });

  test("the back gesture stays in the match; hiding the page past the limit silences it and forfeits", async () => {
    const page = await openPhone(browser, "about:blank");
    await page.addInitScript((prefs) => {
      if (!localStorage.getItem("tiltaro.prefs")) localStorage.setItem("tiltaro.prefs", JSON.stringify(prefs));
    }, TUTORED);
    await page.goto(services.url);
    await waitForMenu(page);
    await tapObject(page, "GuestPlayButton");
    await waitForScene(page, 3, 30000);
    // The first touch starts the sound, as browsers require.
    await waitFor(page, "match", (m) => m.my_turn);
    await page.touchscreen.tap(20, 450);
    await page.waitForFunction(() => {
      const s = [];
      Module.tiltaroPage.forEachAudio((a) => s.push(a.state));
      return s.length > 0 && s.every((x) => x === "running");
    });

    const url = page.url();
    await page.goBack();
    await page.waitForTimeout(500);
    assert.equal(page.url(), url);
    assert.equal((await inspect(page, "state")).scene, 3);

    await setVisible(page, false);
    await page.waitForTimeout(300);
    assert.deepEqual([...new Set(await audioStates(page))], ["suspended"]);
    // Longer away than the game permits (10 s): back on the page, the match is given up.
    await page.waitForTimeout(11000);
    await setVisible(page, true);
    await waitForScene(page, 0, 10000);
    await waitFor(page, "match", () => true);
    assert.ok((await audioStates(page)).every((s) => s === "running"));
    await page.context().close();
  });
});
