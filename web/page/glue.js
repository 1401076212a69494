// The page side of the game: canvas sizing and drawing, the pointer, text entry, the back gesture,
// page hiding, sound unlocking, the secret vault and the settings file. Emscripten places this
// before its own code, in the same scope, so its runtime functions are at hand once it has run.
"use strict";

Module.print = (text) => console.log(text);
Module.printErr = (text) => console.error(text);

// Secrets of the game (the saved login and the web session), encrypted at rest with AES-GCM
// under a key kept in IndexedDB that the page cannot export. Without a secure origin there is no
// such key: secrets then live in memory only.
const TiltaroVault = {
  values: {},
  key: null,
  persistent: false,
  saving: Promise.resolve(),
  storageKey: "tiltaro.vault",

  get(name) { return Object.prototype.hasOwnProperty.call(this.values, name) ? this.values[name] : undefined; },
  set(name, value) { this.values[name] = value; this.save(); },
  remove(name) { delete this.values[name]; this.save(); },

  async open() {
    if (!window.isSecureContext || !window.crypto || !crypto.subtle || !window.indexedDB) return;
    try {
      this.key = await this.loadKey();
      this.persistent = true;
      const stored = localStorage.getItem(this.storageKey);
      if (!stored) return;
      const box = JSON.parse(stored);
      const plain = await crypto.subtle.decrypt({name: "AES-GCM", iv: fromBase64(box.iv)}, this.key,
                                                fromBase64(box.data));
      this.values = JSON.parse(new TextDecoder().decode(plain));
    } catch (e) {
      console.error("tiltaro: the saved login cannot be read and is dropped: " + e);
      this.values = {};
    }
  },

  loadKey() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open("tiltaro", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("keys");
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const get = db.transaction("keys").objectStore("keys").get("vault");
        get.onerror = () => reject(get.error);
        get.onsuccess = async () => {
          if (get.result) return resolve(get.result);
          try {
            const key = await crypto.subtle.generateKey({name: "AES-GCM", length: 256}, false,
                                                        ["encrypt", "decrypt"]);
            const put = db.transaction("keys", "readwrite").objectStore("keys").put(key, "vault");
            put.onerror = () => reject(put.error);
            put.onsuccess = () => resolve(key);
          } catch (e) {
            reject(e);
          }
        };
      };
    });
  },

  save() {
    if (!this.key) return;
    // One write after another, each of the newest values.
    this.saving = this.saving.then(async () => {
      const iv = crypto.getRandomValues(new Uint8Array(12));
      const plain = new TextEncoder().encode(JSON.stringify(this.values));
      const data = await crypto.subtle.encrypt({name: "AES-GCM", iv}, this.key, plain);
      localStorage.setItem(this.storageKey, JSON.stringify({iv: toBase64(iv), data: toBase64(new Uint8Array(data))}));
    }).catch((e) => console.error("tiltaro: the login cannot be saved: " + e));
  },
};

function toBase64(bytes) {
  let s = "";
  for (const b of bytes) s += String.fromCharCode(b);
  return btoa(s);
}

function fromBase64(text) {
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

const TiltaroPage = {
  canvas: null,
  context: null,
  image: null,
  input: null,
  finger: null,
  hidden: false,
  // CPU milliseconds of the last frames, when each ended, and the time of each scene's first frame,
  // for measurements.
  frames: [],
  frameEnds: [],
  sceneShown: {},

  attach() {
    this.canvas = document.getElementById("game");
    this.context = this.canvas.getContext("2d", {alpha: false});
    this.input = document.getElementById("text-entry");
    this.listenPointer();
    this.listenText();
    this.listenPage();
  },

  fit(maxPixels) {
    const rect = this.canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    let w = Math.max(1, Math.round(rect.width * ratio));
    let h = Math.max(1, Math.round(rect.height * ratio));
    if (w * h > maxPixels) {
      const s = Math.sqrt(maxPixels / (w * h));
      w = Math.floor(w * s);
      h = Math.floor(h * s);
    }
    if (this.canvas.width !== w || this.canvas.height !== h) {
      this.canvas.width = w;
      this.canvas.height = h;
    }
    return [w, h];
  },

  // The frame's pixels are read where the game wrote them: one copy, by the canvas.
  present(address, w, h) {
    const image = this.image;
    if (!image || image.width !== w || image.height !== h || image.address !== address ||
        image.data.buffer !== HEAPU8.buffer) {
      this.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, address, w * h * 4), w, h);
      this.image.address = address;
    }
    this.context.putImageData(this.image, 0, 0);
  },

  frameDone(cpuMillis, scene, first) {
    if (this.frames.length >= 36000) {
      this.frames.shift();
      this.frameEnds.shift();
    }
    this.frames.push(cpuMillis);
    this.frameEnds.push(performance.now());
    if (first) {
      this.sceneShown[scene] = performance.now();
      performance.mark("tiltaro-scene-" + scene);
      const loading = document.getElementById("loading");
      if (loading) loading.remove();
    }
  },

  toCanvas(e) {
    const r = this.canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * this.canvas.width / r.width,
            (e.clientY - r.top) * this.canvas.height / r.height];
  },

  // One finger (or the mouse) is the pointer; other fingers are ignored until it lifts.
  listenPointer() {
    const c = this.canvas;
    const send = (kind, e) => {
      const [x, y] = this.toCanvas(e);
      Module._tiltaro_page_pointer(kind, x, y);
    };
    c.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      if (this.finger !== null) return;
      this.finger = e.pointerId;
      try { c.setPointerCapture(e.pointerId); } catch (err) {}
      send(0, e);
    });
    c.addEventListener("pointermove", (e) => {
      // A mouse moves the keeper without a press, as on the desktop.
      if (e.pointerId === this.finger || (this.finger === null && e.pointerType === "mouse")) send(1, e);
    });
    const lift = (e) => {
      if (e.pointerId !== this.finger) return;
      this.finger = null;
      send(2, e);
    };
    c.addEventListener("pointerup", lift);
    c.addEventListener("pointercancel", lift);
    c.addEventListener("contextmenu", (e) => e.preventDefault());
  },

  // A hidden field receives the keyboard (phones show theirs only for a focused field). It keeps
  // one space so that a backspace on an empty entry still arrives as a change.
  listenText() {
    const input = this.input;
    const keys = {Backspace: 1, Enter: 2, Escape: 3, Tab: 4, ArrowLeft: 5, ArrowRight: 6};
    input.value = " ";
    input.addEventListener("keydown", (e) => {
      if (e.key === "Backspace" && input.value !== " ") return;  // the change reports it
      if (keys[e.key]) {
        e.preventDefault();
        Module._tiltaro_page_key(keys[e.key]);
      }
    });
    input.addEventListener("input", (e) => {
      if (e.isComposing) return;
      const value = input.value;
      if (value === "") {
        Module._tiltaro_page_key(keys.Backspace);
      } else {
        const typed = value.startsWith(" ") ? value.slice(1) : value;
        if (typed) ccall("tiltaro_page_text", null, ["string"], [typed]);
      }
      input.value = " ";
    });
    input.addEventListener("compositionend", () => input.dispatchEvent(new Event("input")));
  },

  textEntry(active) {
    if (active) {
      this.input.value = " ";
      this.input.focus({preventScroll: true});
    } else {
      this.input.blur();
    }
  },

  listenPage() {
    // The back gesture stays in the game, as the phone's back key.
    history.pushState({tiltaro: true}, "");
    window.addEventListener("popstate", () => {
      history.pushState({tiltaro: true}, "");
      Module._tiltaro_page_back();
    });
    const visible = (shown) => {
      if (shown === !this.hidden) return;
      this.hidden = !shown;
      this.forEachAudio((audio) => (shown ? audio.resume() : audio.suspend()));
      Module._tiltaro_page_visible(shown ? 1 : 0);
    };
    document.addEventListener("visibilitychange", () => visible(document.visibilityState === "visible"));
    window.addEventListener("pagehide", () => visible(false));
    window.addEventListener("pageshow", () => visible(document.visibilityState === "visible"));
    // Browsers start sound only after the player's first touch or key.
    const unlock = () => {
      if (!this.hidden) this.forEachAudio((audio) => audio.state === "suspended" && audio.resume());
    };
    for (const type of ["pointerup", "touchend", "keydown", "click"])
      document.addEventListener(type, unlock, {capture: true});
  },

  forEachAudio(f) {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (const id in AL.contexts) {
      const c = AL.contexts[id];
      if (c && c.audioCtx) {
        try { f(c.audioCtx); } catch (e) {}
      }
    }
  },

  showClosed() {
    const note = document.getElementById("closed");
    if (note) note.hidden = false;
  },

  // Null until the game runs.
  inspect(request) {
    if (!Module.calledRun) return null;
    const p = ccall("tiltaro_page_inspect", "number", ["string"], [request]);
    if (!p) return null;
    const answer = UTF8ToString(p);
    _free(p);
    return JSON.parse(answer);
  },
};

// A copy of a JavaScript string in the module's memory, for C++ to free.
Module.tiltaroString = (text) => {
  const size = lengthBytesUTF8(text) + 1;
  const p = _malloc(size);
  stringToUTF8(text, p, size);
  return p;
};

Module.tiltaroVault = TiltaroVault;
Module.tiltaroPage = TiltaroPage;
Module.preRun = (Module.preRun || []).concat([
  () => TiltaroPage.attach(),
  () => {
    addRunDependency("tiltaro-vault");
    TiltaroVault.open().finally(() => removeRunDependency("tiltaro-vault"));
  },
  () => {
    // Deployment settings beside the page (optional), read by the game like the desktop's file.
    addRunDependency("tiltaro-settings");
    fetch("settings.toml", {cache: "no-store"})
      .then((r) => (r.ok ? r.arrayBuffer() : null))
      .then((data) => data && FS.writeFile("/settings.toml", new Uint8Array(data)))
      .catch(() => {})
      .finally(() => removeRunDependency("tiltaro-settings"));
  },
]);
