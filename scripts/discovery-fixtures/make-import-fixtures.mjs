// The browser's truth for the pairs of sheets that import others: each
// tests/palette/discovery-imports/NAME/main.css is linked from a file:// page,
// so that Debian's chromium follows its @import itself (a main.scss is compiled
// by dart-sass first, its @use'd partials inlined as Sass does); the computed
// fore and back of each case's element go into that folder's browser.json.
//   apt-get install chromium
//   cd scripts/discovery-fixtures && npm install --no-package-lock && npm run imports
import * as sass from "sass";
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { hex, launch, modeSetup, srgb } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = join(here, "..", "..", "tests", "palette", "discovery-imports");

// Per folder: its modes, and the elements of its pairs as ancestors then the
// target, each step .class.class (a div).
const cases = {
    tokens: { modes: ["base"], paths: [".card", ".badge", ".note"] },
    layer: { modes: ["base"], paths: [".toolbar .btn", ".btn", "body .chip", ".chip"] },
    dark: {
        modes: ["base", "@media (prefers-color-scheme: dark)"],
        paths: [".panel", ".panel .hint"],
    },
    sass: { modes: ["base"], paths: [".alert", ".button", ".button:hover"] },
    cycle: { modes: ["base"], paths: [".a", ".b"] },
};

const { browser, userDataDir } = await launch();
const work = mkdtempSync(join(tmpdir(), "tintora-imports-"));
try {
    const version = await browser.version();
    const pairs = [];
    for (const name of readdirSync(dir).filter((n) => cases[n]).sort()) {
        const scss = join(dir, name, "main.scss");
        let sheet = join(dir, name, "main.css");
        if (existsSync(scss)) {
            sheet = join(work, `${name}.css`);
            writeFileSync(sheet, sass.compile(scss, { style: "expanded" }).css);
        }
        const html = join(work, `${name}.html`);
        writeFileSync(html, `<!DOCTYPE html><html><head><meta charset="utf-8"><link rel="stylesheet" href="${pathToFileURL(sheet)}"></head><body></body></html>`);
        for (const mode of cases[name].modes) {
            for (const path of cases[name].paths) {
                const page = await browser.newPage();
                await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: modeSetup(mode).scheme }]);
                await page.goto(pathToFileURL(html).href, { waitUntil: "load" });
                const [steps, state] = [path.replace(/:hover$/, "").split(/\s+/), /:hover$/.test(path) ? "hover" : null];
                await page.evaluate((steps) => {
                    let parent = document.body;
                    for (const s of steps) {
                        if (s === "body") continue;
                        const e = document.createElement("div");
                        s.split(".").filter(Boolean).forEach((k) => e.classList.add(k));
                        e.textContent = "Sample text";
                        parent.appendChild(e);
                        parent = e;
                    }
                    parent.id = "target";
                }, steps);
                if (state) {
                    const cdp = await page.createCDPSession();
                    await cdp.send("DOM.enable");
                    await cdp.send("CSS.enable");
                    const { root } = await cdp.send("DOM.getDocument", { depth: -1 });
                    const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#target" });
                    await cdp.send("CSS.forcePseudoState", { nodeId, forcedPseudoClasses: [state] });
                }
                const got = await page.evaluate(() => {
                    const target = document.getElementById("target");
                    const layers = [];
                    for (let e = target; e; e = e.parentElement) layers.push(getComputedStyle(e).backgroundColor);
                    return { color: getComputedStyle(target).color, layers };
                });
                // The first opaque background outwards; the canvas is white.
                const back = got.layers.map(srgb).find((c) => c.a >= 1) ?? { ch: [1, 1, 1], a: 1 };
                pairs.push({ fixture: name, mode, selector: path, fore: hex(srgb(got.color).ch), back: hex(back.ch) });
                await page.close();
            }
        }
    }
    writeFileSync(join(dir, "browser.json"), JSON.stringify({ browser: version, conversion: "colorjs.io 0.7.1: computed colours to sRGB, channels rounded to the nearest of 0-255; the back is the first opaque background outwards, else the white canvas", pairs }, null, 2) + "\n");
    console.log(`${pairs.length} pairs`);
} finally {
    await browser.close();
    rmSync(userDataDir, { recursive: true, force: true });
    rmSync(work, { recursive: true, force: true });
}
