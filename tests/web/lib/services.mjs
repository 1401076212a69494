// The services a browser test plays against, each a child process on loopback ports of its own:
// tiltaro-web on SQLite, tiltaro-rooms, and nginx serving the site in front of tiltaro-web.
import { spawn, execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";

const ROOT = resolve(new URL("../../..", import.meta.url).pathname);

export function freePort() {
  return new Promise((done, fail) => {
    const s = createServer();
    s.on("error", fail);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => done(port));
    });
  });
}

// Starts a program and waits for its first line that matches `ready` (a RegExp); resolves to the
// process, with the match.
function startProcess(command, args, { env = {}, ready, log }) {
  return new Promise((done, fail) => {
    const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ["ignore", "pipe", "pipe"] });
    const lines = [];
    child.lines = lines;
    let settled = false;
    const timer = setTimeout(() => finish(new Error(`${command} did not start: ${lines.slice(-5).join(" | ")}`)), 20000);
    const finish = (error, match) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      if (error) {
        child.kill("SIGKILL");
        fail(error);
      } else {
        done({ child, match });
      }
    };
    for (const stream of [child.stdout, child.stderr]) {
      createInterface({ input: stream }).on("line", (line) => {
        lines.push(line);
        if (log) log(line);
        const m = ready && line.match(ready);
        if (m) finish(null, m);
      });
    }
    child.on("exit", (code) => finish(new Error(`${command} exited (${code}): ${lines.slice(-5).join(" | ")}`)));
    if (!ready) finish(null, null);
  });
}

async function stopProcess(child) {
  if (!child || child.exitCode !== null) return;
  const exited = new Promise((done) => child.once("exit", done));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
  await exited;
  clearTimeout(timer);
}

// What the tests need: TILTARO_SITE (build-web/site), TILTARO_SERVICES_BUILD (a desktop build
// holding server/web/tiltaro-web, server/rooms/tiltaro-rooms and app/tiltaro-sim).
export function paths() {
  const build = process.env.TILTARO_SERVICES_BUILD || join(ROOT, "build-test");
  return {
    site: process.env.TILTARO_SITE || join(ROOT, "build-web/site"),
    web: join(build, "server/web/tiltaro-web"),
    rooms: join(build, "server/rooms/tiltaro-rooms"),
    sim: join(build, "app/tiltaro-sim"),
    serveSite: join(ROOT, "web/serve-site.sh"),
  };
}

export class Services {
  constructor() {
    this.dir = mkdtempSync(join(tmpdir(), "tiltaro-browser-"));
    this.children = [];
    // The room service's token with the web service; it must be long (32 characters at least).
    this.token = randomBytes(24).toString("hex");
  }

  async startWeb({ botPercentage } = {}) {
    const p = paths();
    const config = join(this.dir, "web.toml");
    execFileSync("sh", ["-c", `printf '[server]\\ntrusted_proxies = ["127.0.0.1"]\\n' > '${config}'`]);
    const common = ["--config", config, "--sqlite", join(this.dir, "web.db")];
    const env = { TILTARO_WEB_SERVICE_TOKEN: this.token };
    if (botPercentage !== undefined)
      execFileSync(p.web, [...common, "admin", "set-bot-percentage", String(botPercentage)], { env: { ...process.env, ...env } });
    const { child, match } = await startProcess(p.web, [...common, "--listen", "127.0.0.1", "--port", "0",
      "--outbox", join(this.dir, "outbox")], { env, ready: /listening on port (\d+)/ });
    this.children.push(child);
    this.webPort = Number(match[1]);
    return this.webPort;
  }

  async startRooms(extraToml = "") {
    const p = paths();
    const config = join(this.dir, "rooms.toml");
    const web = this.webPort ? `[web]\nurl = "http://127.0.0.1:${this.webPort}/service/v1/"\n` : "";
    execFileSync("sh", ["-c", `cat > '${config}'`], { input: web + extraToml });
    // The service's key pair, made for this run; the page's game pins the public half.
    const keyFile = join(this.dir, "rooms.key");
    execFileSync(p.rooms, ["--new-key", keyFile]);
    this.roomsKey = execFileSync(p.rooms, ["--public-key", keyFile], { encoding: "utf8" }).trim();
    const { child, match } = await startProcess(p.rooms, ["--config", config, "--key-file", keyFile, "--listen", "127.0.0.1", "--port", "0"],
      { env: { TILTARO_ROOMS_SERVICE_TOKEN: this.token }, ready: /listening on port (\d+)/ });
    this.children.push(child);
    this.rooms = child;
    this.roomsPort = Number(match[1]);
    return child;
  }

  async startSite(roomService = "127.0.0.1:1") {
    const p = paths();
    this.sitePort = await freePort();
    const { child } = await startProcess(p.serveSite, [p.site, join(this.dir, "site"), `127.0.0.1:${this.sitePort}`,
      `127.0.0.1:${this.webPort}`, roomService, this.roomsKey || ""], { ready: null });
    this.children.push(child);
    // nginx writes nothing when it is up: wait for the page.
    for (let i = 0; i < 100; ++i) {
      try {
        const r = await fetch(this.url);
        if (r.ok) return this.url;
      } catch {}
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error("the site did not come up: " + child.lines.join(" | "));
  }

  get url() {
    return `http://127.0.0.1:${this.sitePort}/`;
  }

  async stop() {
    for (const c of this.children.reverse()) await stopProcess(c);
    rmSync(this.dir, { recursive: true, force: true });
  }
}

export { startProcess, stopProcess };
