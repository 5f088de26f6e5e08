// The browser's truth for the custom properties a palette reads from a
// stylesheet: each sheet of tests/palette/cascade/ (with the files it
// imports, loaded from beside it) in Debian's chromium through puppeteer-core,
// in each of its modes, and the value the cascade gives each custom property
// it names, as body computes it, written into tests/palette/cascade.json.
//   apt-get install chromium
//   cd scripts/discovery-fixtures && npm install --no-package-lock && npm run cascade
//
// A computed custom property is its text as written, var() put in: colorjs.io
// reads it as a colour, converts it to sRGB and maps it into gamut by CSS
// Color 4's algorithm; the channels are kept unrounded (0-255). Text that is
// no colour gives null.
import Color from "colorjs.io";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { launch, modeSetup, srgb } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const tests = join(here, "..", "..", "tests", "palette");

// Each sheet, the files it imports, and the modes to compute it in.
const sheets = [
    { file: "cascade/important.css", modes: ["base"] },
    { file: "cascade/layers-important.css", modes: ["base"] },
    { file: "cascade/layers-order.css", modes: ["base"] },
    { file: "cascade/layers-nested.css", modes: ["base"] },
    {
        file: "cascade/import.css",
        imports: ["import-base.css", "import-anon.css", "import-dark.css", "import-screen.css",
            "import-supports.css", "import-late.css"],
        modes: ["base", "@media (prefers-color-scheme: dark)"],
    },
    {
        file: "cascade/supports-container.css",
        modes: ["base", "@supports (color: oklch(50% 0.1 200)) @media (prefers-color-scheme: dark)"],
    },
    { file: "cascade/modes.css", modes: ["base", ".dark", "[data-theme=dark]", "@media (prefers-color-scheme: dark)"] },
    // Tailwind CSS 4's layers (theme, base, utilities) under shadcn/ui's unlayered theme.
    { file: "discovery/shadcn-kit-tailwind.min.css", modes: ["base", ".dark"] },
];

const namesIn = (text) => [...new Set([...text.matchAll(/(--[\w-]+)\s*:/g)].map((m) => m[1]))];

const valueOf = (text) => {
    if (text === "") return null; // not set
    let colour = null;
    try {
        new Color(text);
        const { ch, a } = srgb(text);
        colour = { rgb: ch.map((v) => Number((v * 255).toFixed(6))), alpha: Number(a.toFixed(6)) };
    } catch {
        // no colour
    }
    return { text, colour };
};

const { browser, userDataDir } = await launch();
const scratch = mkdtempSync(join(tmpdir(), "tintora-cascade-"));
try {
    const version = await browser.version();
    const out = [];
    for (const sheet of sheets) {
        const path = join(tests, sheet.file);
        const names = namesIn([path, ...(sheet.imports ?? []).map((f) => join(dirname(path), f))]
            .map((f) => readFileSync(f, "utf8")).join("\n"));
        // A page beside nothing: the sheet and its imports load from their own folder.
        const html = join(scratch, "page.html");
        writeFileSync(html, `<!DOCTYPE html><html><head><meta charset="utf-8"><link rel="stylesheet" href="${pathToFileURL(path)}"></head><body></body></html>`);
        const modes = {};
        for (const mode of sheet.modes) {
            const setup = modeSetup(mode);
            const page = await browser.newPage();
            await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: setup.scheme }]);
            await page.goto(pathToFileURL(html).href, { waitUntil: "load" });
            const computed = await page.evaluate((s, names) => {
                if (s.htmlClass) document.documentElement.classList.add(s.htmlClass);
                if (s.htmlAttr) document.documentElement.setAttribute(s.htmlAttr[0], s.htmlAttr[1]);
                const sheets = document.styleSheets.length;
                const cs = getComputedStyle(document.body);
                return { sheets, values: Object.fromEntries(names.map((n) => [n, cs.getPropertyValue(n).trim()])) };
            }, setup, names);
            if (computed.sheets !== 1) throw new Error(`${sheet.file}: the sheet did not load`);
            const values = {};
            for (const [name, text] of Object.entries(computed.values)) {
                const value = valueOf(text);
                if (value) values[name] = value;
            }
            modes[mode] = values;
            await page.close();
        }
        out.push({ file: sheet.file, modes });
    }
    writeFileSync(join(tests, "cascade.json"), JSON.stringify({
        browser: version,
        read: "getComputedStyle(document.body), the mode's class or attribute on html and its colour scheme emulated",
        conversion: "colorjs.io 0.7.1: to sRGB, CSS Color 4 gamut mapping, channels unrounded (0-255)",
        sheets: out,
    }, null, 2) + "\n");
    console.log(`${out.length} sheets`);
} finally {
    await browser.close();
    rmSync(userDataDir, { recursive: true, force: true });
    rmSync(scratch, { recursive: true, force: true });
}
