// The game on a page, as a player's finger meets it: where its objects are (asked of the game
// itself), taps and drags as touch events from the DevTools protocol.
export async function inspect(page, request) {
  return page.evaluate((r) => Module.tiltaroPage.inspect(r), request);
}

// Canvas pixels to the page's CSS pixels.
async function toPage(page, point) {
  return page.evaluate(({ x, y }) => {
    const c = document.getElementById("game");
    const r = c.getBoundingClientRect();
    return { x: r.left + (x * r.width) / c.width, y: r.top + (y * r.height) / c.height };
  }, point);
}

export async function waitFor(page, what, predicate, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  let last;
  while (Date.now() < until) {
    last = await inspect(page, what);
    if (predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting on "${what}"; last answer ${JSON.stringify(last)}`);
}

export async function waitForScene(page, scene, timeoutMs = 20000) {
  return waitFor(page, "state", (s) => s && s.scene === scene && s.frames > 0, timeoutMs);
}

// The menu once its splash has gone, so that taps reach its buttons.
export async function waitForMenu(page, timeoutMs = 20000) {
  await waitForScene(page, 0, timeoutMs);
  return waitFor(page, "object SplashScreen", (o) => o && !o.found, timeoutMs);
}

export async function tapObject(page, name, timeoutMs = 20000) {
  const found = await waitFor(page, "object " + name, (o) => o && o.found && o.center, timeoutMs);
  const at = await toPage(page, found.center);
  await page.touchscreen.tap(at.x, at.y);
}

async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
}

// One finger from a world point to another, in steps over about durationMs.
export async function dragWorld(page, from, to, { steps = 12, durationMs = 250 } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const a = await toPage(page, (await inspect(page, `world ${from.x} ${from.y}`)).center);
  const b = await toPage(page, (await inspect(page, `world ${to.x} ${to.y}`)).center);
  await touch(cdp, "touchStart", [{ x: a.x, y: a.y, id: 1 }]);
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await page.waitForTimeout(durationMs / steps);
    await touch(cdp, "touchMove", [{ x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id: 1 }]);
  }
  await touch(cdp, "touchEnd", []);
  await cdp.detach();
}

export async function screenshot(page, path) {
  if (path) await page.screenshot({ path });
}
