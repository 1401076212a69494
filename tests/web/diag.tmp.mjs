import { launchBrowser, openPhone } from "/work/wt/browser/tests/web/lib/browser.mjs";
const b = await launchBrowser();
const p = await openPhone(b, process.argv[2]);
await p.waitForTimeout(Number(process.argv[3] || 4000));
console.log(p.consoleLines.join("\n"));
await p.screenshot({ path: "/tmp/diag.png" });
console.log(JSON.stringify(await p.evaluate(() => Module.tiltaroPage.inspect("state"))));
await b.close();
