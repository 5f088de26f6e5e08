// The browser's truth for the pairs discovered from a stylesheet's rules.
// Loads each tests/palette/discovery/*.css (a .scss compiled by dart-sass first) in
// Debian's chromium (found on PATH) through puppeteer-core, builds the element each
// case describes, forces its state through the DevTools protocol, sets its theme,
// and writes into browser.json the computed colours, the painted ones (from a
// screenshot) and the declarations that gave them; then runs axe-core's
// color-contrast rule on a page of those elements per theme and writes what it
// reports into axe.json.
//   apt-get install chromium
//   cd scripts/discovery-fixtures && npm install --no-package-lock && npm run fixtures
//
// Computed colours come back as rgb(), color(srgb ...), oklch(...) and others;
// colorjs.io reads each, converts it to sRGB, maps it into gamut by CSS Color 4's
// algorithm and rounds each channel to the nearest of 0-255, as rgb() serialises.
// Translucent layers are composited over what lies under them in gamma-encoded
// sRGB, on the unrounded channels (the browser blends with 8-bit alpha, so a
// painted channel can be one lower).
import Color from "colorjs.io";
import * as sass from "sass";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { hex, launch, modeSetup, srgb } from "./browser.mjs";
import { fixtures } from "./cases.mjs";
import { ancestry, declarationsFor } from "./declarations.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const dir = join(here, "..", "..", "tests", "palette", "discovery");
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

const over = (top, under) => ({
    ch: top.ch.map((v, i) => top.a * v + (1 - top.a) * under.ch[i]),
    a: 1,
});
const round = (v, n) => Number(v.toFixed(n));

// Layers from the nearest element outwards until an opaque one; below them the canvas.
const composite = (layers, canvas) => {
    const stack = [];
    for (const css of layers) {
        const c = srgb(css);
        stack.push(c);
        if (c.a >= 1) break;
    }
    const onCanvas = !(stack.length && stack[stack.length - 1].a >= 1);
    let acc = onCanvas ? srgb(canvas) : stack.pop();
    while (stack.length) acc = over(stack.pop(), acc);
    return { ...acc, onCanvas };
};

const parseStep = (step) => {
    // {a,b:c,d/e} lists classes that are no CSS identifiers, as utility kits name them.
    const m = /^([a-z][a-z0-9]*)?((?:[.#][\w-]+|\[[^\]]+\])*)(?:\{([^}]*)\})?$/i.exec(step);
    if (!m) throw new Error(`bad path step ${step}`);
    const classes = [...m[2].matchAll(/\.([\w-]+)/g)].map((x) => x[1])
        .concat(m[3] ? m[3].split(",").filter(Boolean) : []);
    const attrs = [...m[2].matchAll(/\[([\w-]+)(?:=["']?([^"'\]]*)["']?)?\]/g)].map((x) => [x[1], x[2] ?? ""]);
    const id = /#([\w-]+)/.exec(m[2]);
    return { tag: m[1] || "div", classes, attrs, id: id ? id[1] : null };
};

const openPage = async (browser, css, mode) => {
    const page = await browser.newPage();
    const setup = modeSetup(mode);
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: setup.scheme }]);
    const style = css.replace(/<\/style/gi, "<\\/style");
    // Transitions would show a forced state's colours halfway: the end state is the pair.
    const still = "*, *::before, *::after { transition: none !important; animation: none !important; }";
    await page.setContent(`<!DOCTYPE html><html><head><meta charset="utf-8"><style>${still}</style><style>${style}</style></head><body></body></html>`);
    await page.evaluate((s) => {
        if (s.htmlClass) document.documentElement.classList.add(s.htmlClass);
        if (s.htmlAttr) document.documentElement.setAttribute(s.htmlAttr[0], s.htmlAttr[1]);
    }, setup);
    const cdp = await page.createCDPSession();
    const sheets = [];
    cdp.on("CSS.styleSheetAdded", (e) => sheets.push(e.header.styleSheetId));
    await cdp.send("DOM.enable");
    await cdp.send("CSS.enable");
    // The fixture's own sheet, by its text: its declarations are the ones with lines.
    let sheetId = null;
    for (const id of sheets) {
        const { text } = await cdp.send("CSS.getStyleSheetText", { styleSheetId: id });
        if (text === style) sheetId = id;
    }
    if (!sheetId) throw new Error("the fixture's sheet was not found");
    return { page, cdp, sheetId };
};

// Builds the case's element under body (or marks body itself) with the given id.
const build = async (page, c, id, text) => {
    const steps = c.path.trim().split(/\s+/).filter((s) => s !== ">").map(parseStep);
    await page.evaluate((steps, id, style, wrap, state, text) => {
        let parent = document.body;
        if (wrap) {
            parent = document.createElement("div");
            parent.setAttribute("style", wrap);
            document.body.appendChild(parent);
        }
        let target = null;
        for (const s of steps) {
            if (s.tag === "body" && parent === document.body && !target) {
                target = document.body;
                s.classes.forEach((k) => document.body.classList.add(k));
                continue;
            }
            const e = document.createElement(s.tag);
            s.classes.forEach((k) => e.classList.add(k));
            s.attrs.forEach(([k, v]) => e.setAttribute(k, v));
            if (s.id) e.id = s.id;
            parent.appendChild(e);
            parent = target = e;
        }
        if (target !== document.body) {
            target.dataset.case = id;
            target.textContent = text + "\u00a0\u00a0\u00a0";
        } else {
            document.body.dataset.case = id;
            const t = document.createElement("span");
            t.textContent = text + "\u00a0\u00a0\u00a0";
            document.body.appendChild(t);
        }
        if (style) target.setAttribute("style", style);
        if (state === ":disabled") target.disabled = true;
    }, steps, id, c.style ?? null, c.wrap ?? null, c.state ?? null, text);
};

// :disabled is the attribute, set when the element is built; the others are forced.
const forceState = async (cdp, nodeId, state) => {
    if (!state || state === ":disabled") return;
    await cdp.send("CSS.forcePseudoState", { nodeId, forcedPseudoClasses: [state.slice(1)] });
};

// Where to read painted pixels: inside the padding at the right edge (the text ends
// in no-break spaces, so no glyph lies there), on the right border, and on the
// right outline. The body's back is read at the viewport's corner.
const samplePoints = (page, id) => page.evaluate((id) => {
    const el = document.querySelector(`[data-case="${id}"]`);
    const cs = getComputedStyle(el);
    const r = el.getBoundingClientRect();
    const y = Math.floor(r.top + r.height / 2);
    const bw = parseFloat(cs.borderRightWidth) || 0;
    const ow = parseFloat(cs.outlineWidth) || 0;
    const oo = parseFloat(cs.outlineOffset) || 0;
    const back = el === document.body
        ? [innerWidth - 2, innerHeight - 2]
        : [Math.floor(r.right - bw - 2), y];
    return {
        back,
        border: bw >= 1 ? [Math.floor(r.right - bw / 2), y] : null,
        outline: ow >= 1 ? [Math.floor(r.right + oo + ow / 2), y] : null,
    };
}, id);

const read = (page, id) => page.evaluate((id) => {
    const el = document.querySelector(`[data-case="${id}"]`);
    const cs = getComputedStyle(el);
    const chain = (from) => {
        const out = [];
        for (let e = from; e; e = e.parentElement) out.push(getComputedStyle(e).backgroundColor);
        return out;
    };
    const root = getComputedStyle(document.documentElement);
    let opacity = 1;
    for (let e = el; e; e = e.parentElement) opacity *= parseFloat(getComputedStyle(e).opacity);
    return {
        opacity,
        color: cs.color,
        backgroundColor: cs.backgroundColor,
        borderColor: cs.borderTopColor,
        borderStyle: cs.borderTopStyle,
        borderWidth: cs.borderTopWidth,
        outlineColor: cs.outlineColor,
        outlineStyle: cs.outlineStyle,
        outlineWidth: cs.outlineWidth,
        fontSize: cs.fontSize,
        fontWeight: cs.fontWeight,
        rootColorScheme: root.colorScheme,
        prefersDark: matchMedia("(prefers-color-scheme: dark)").matches,
        self: chain(el),
        around: el.parentElement ? chain(el.parentElement) : [],
    };
}, id);

// The canvas is the Canvas colour of the root's used scheme: Chromium's is #121212
// where that is dark. (Headless, an emulated dark preference paints the bare view
// #121212 even where the root's scheme is light; no case here lies on the bare
// canvas in such a mode: onCanvas says which cases reach it.)
const canvasOf = (r) => {
    const schemes = r.rootColorScheme.split(/\s+/);
    const dark = schemes.includes("dark") && (!schemes.includes("light") || r.prefersDark);
    return dark ? "rgb(18, 18, 18)" : "rgb(255, 255, 255)";
};

// The declarations behind the pair: the fore's, the back's (of the nearest layer
// that paints one, target first for text, parent first for border and outline),
// and the font's. A Sass fixture's lines are those of the compiled sheet: left out.
const declarationsEntry = (kind, r, compiled) => {
    const d = r.declarations;
    const layers = kind === "text" ? r.self : r.around;
    const from = kind === "text" ? 0 : 1;
    const painting = layers.findIndex((css) => srgb(css).a > 0);
    const strip = (x) => {
        if (!x || !compiled) return x;
        const { line, column, ...rest } = x;
        return { ...rest, ...(rest.vars ? { vars: rest.vars.map(strip) } : {}) };
    };
    return {
        fore: strip(kind === "text" ? d.color : kind === "border" ? d.border : d.outline),
        back: painting < 0 ? null : strip(d.backgrounds[from + painting]),
        fontSize: strip(d.fontSize),
        fontWeight: strip(d.fontWeight),
    };
};

const entryOf = (fixture, c, mode, kind, r) => {
    const canvas = canvasOf(r);
    const own = srgb(r.backgroundColor);
    const back = kind === "text" ? composite(r.self, canvas) : composite(r.around, canvas);
    const foreCss = kind === "text" ? r.color : kind === "border" ? r.borderColor : r.outlineColor;
    const fore = srgb(foreCss);
    const shown = fore.a < 1 ? over(fore, back) : fore;
    const size = parseFloat(r.fontSize);
    const weight = Number(r.fontWeight);
    const e = {
        fixture,
        selector: c.selector,
        state: c.state ?? null,
        mode,
        kind,
        fore: hex(fore.ch),
    };
    if (fore.a < 1) {
        e.foreAlpha = round(fore.a, 4);
        e.foreComposited = hex(shown.ch);
    }
    e.back = hex(back.ch);
    if (kind === "text" && own.a > 0 && own.a < 1) {
        e.backOwn = hex(own.ch);
        e.backAlpha = round(own.a, 4);
    }
    e.ratio = round(Color.contrast(hex(shown.ch), hex(back.ch), "WCAG21"), 4);
    e.fontSizePx = round(size, 4);
    e.fontWeight = weight;
    e.large = size >= 24 || (size >= 18.66 && weight >= 700);
    if (back.onCanvas) e.onCanvas = true;
    // What the screen shows: opacity included, out-of-gamut colours as the browser draws them.
    const shownAs = kind === "text" ? r.painted.back : r.painted[kind];
    if (shownAs) e[kind === "text" ? "backPainted" : "forePainted"] = shownAs;
    if (kind === "border") e.drawn = r.borderStyle !== "none" && r.borderStyle !== "hidden" && parseFloat(r.borderWidth) > 0;
    if (kind === "outline") e.drawn = r.outlineStyle !== "none" && parseFloat(r.outlineWidth) > 0;
    // Opacity fades the element as painted; the computed colours do not show it.
    if (r.opacity < 1) e.opacity = round(r.opacity, 4);
    if (c.markup) e.markup = true;
    e.declarations = declarationsEntry(kind, r, fixture.endsWith(".scss"));
    e.computed = {
        color: r.color,
        backgroundColor: r.backgroundColor,
        ...(kind === "border" ? { borderColor: r.borderColor, borderStyle: r.borderStyle, borderWidth: r.borderWidth } : {}),
        ...(kind === "outline" ? { outlineColor: r.outlineColor, outlineStyle: r.outlineStyle, outlineWidth: r.outlineWidth } : {}),
        layers: kind === "text" ? r.self : r.around,
    };
    return e;
};

// Sass fixtures are compiled as Sass compiles them; the browser reads the result.
const loadFixture = (f) =>
    f.file.endsWith(".scss") ? sass.compile(join(dir, f.file), { style: "expanded" }).css : readFileSync(join(dir, f.file), "utf8");

// The colour painted at each point, from a screenshot decoded by the browser itself.
const painted = async (page, decoder, points) => {
    const shot = await page.screenshot({ encoding: "base64", type: "png" });
    const px = await decoder.evaluate(async (data, points) => {
        const img = new Image();
        img.src = "data:image/png;base64," + data;
        await img.decode();
        const canvas = document.createElement("canvas");
        canvas.width = img.width;
        canvas.height = img.height;
        const g = canvas.getContext("2d");
        g.drawImage(img, 0, 0);
        const out = {};
        for (const [k, p] of Object.entries(points)) {
            if (!p || p[0] < 0 || p[1] < 0 || p[0] >= img.width || p[1] >= img.height) continue;
            const d = g.getImageData(p[0], p[1], 1, 1).data;
            out[k] = "#" + [d[0], d[1], d[2]].map((v) => v.toString(16).padStart(2, "0").toUpperCase()).join("");
        }
        return out;
    }, shot, points);
    return px;
};

const browserTruth = async (browser) => {
    const out = [];
    const decoder = await browser.newPage();
    for (const f of fixtures) {
        const css = loadFixture(f);
        for (const mode of f.modes) {
            for (const c of f.cases) {
                // One page per case: no case's element changes another's.
                const { page, cdp, sheetId } = await openPage(browser, css, mode);
                await build(page, c, "t", "Sample text");
                const chain = await ancestry(cdp, "t");
                await forceState(cdp, chain[0], c.state);
                const r = await read(page, "t");
                r.painted = await painted(page, decoder, await samplePoints(page, "t"));
                r.declarations = await declarationsFor(cdp, chain, sheetId);
                for (const kind of c.kinds ?? ["text"]) out.push(entryOf(f.file, c, mode, kind, r));
                await page.close();
            }
        }
    }
    return out;
};

// axe-core's color-contrast rule on one page per fixture and mode, one element per
// text case, each in its own wrapper so no case sits in another.
const axeTruth = async (browser) => {
    const out = [];
    for (const f of fixtures) {
        const css = loadFixture(f);
        for (const mode of f.modes) {
            const { page, cdp } = await openPage(browser, css, mode);
            const ids = new Map();
            let n = 0;
            for (const c of f.cases) {
                if (!(c.kinds ?? ["text"]).includes("text")) continue;
                if (c.path.trim().split(/\s+/)[0] === "body" && n > 0) continue;
                const id = `c${n++}`;
                ids.set(id, c);
                await build(page, c, id, `Sample text ${id}`);
            }
            // Every element built first: asking for the document drops forced states.
            const { root } = await cdp.send("DOM.getDocument", { depth: 0 });
            for (const [id, c] of ids) {
                const { nodeId } = await cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector: `[data-case="${id}"]` });
                await forceState(cdp, nodeId, c.state);
            }
            await page.addScriptTag({ content: axeSource });
            const res = await page.evaluate(async () => {
                const r = await window.axe.run(document, { runOnly: { type: "rule", values: ["color-contrast"] } });
                const pick = (list) => list.flatMap((rule) => rule.nodes.map((node) => {
                    const el = document.querySelector(node.target[0]);
                    const tagged = el && el.closest("[data-case]");
                    const d = (node.any[0] || node.all[0] || node.none[0] || {}).data || {};
                    return {
                        case: tagged ? tagged.dataset.case : null,
                        target: node.target.join(" "),
                        fgColor: d.fgColor ?? null,
                        bgColor: d.bgColor ?? null,
                        contrastRatio: d.contrastRatio ?? null,
                        expectedContrastRatio: d.expectedContrastRatio ?? null,
                        fontSize: d.fontSize ?? null,
                        fontWeight: d.fontWeight ?? null,
                        messageKey: d.messageKey ?? null,
                    };
                }));
                return { violations: pick(r.violations), incomplete: pick(r.incomplete), passes: r.passes.reduce((s, x) => s + x.nodes.length, 0) };
            });
            const name = (x) => {
                const c = ids.get(x.case);
                const { case: _, ...rest } = x;
                return { fixture: f.file, mode, selector: c ? c.selector : null, state: c ? c.state ?? null : null, ...rest };
            };
            out.push({
                fixture: f.file,
                mode,
                elements: ids.size,
                passes: res.passes,
                failing: res.violations.map(name),
                needsReview: res.incomplete.map(name),
            });
            await page.close();
        }
    }
    return out;
};

const { browser, userDataDir } = await launch();
try {
    const version = await browser.version();
    // Headless, there is no pointer that hovers: @media (hover: hover) rules never apply.
    const probe = await browser.newPage();
    const media = await probe.evaluate(() => Object.fromEntries(
        ["(hover: hover)", "(any-hover: hover)", "(pointer: fine)"].map((q) => [q, matchMedia(q).matches])));
    await probe.close();
    const pairs = await browserTruth(browser);
    writeFileSync(join(dir, "browser.json"), JSON.stringify({ browser: version, media, conversion: "colorjs.io 0.7.1: to sRGB, CSS Color 4 gamut mapping, channels rounded to the nearest of 0-255; translucent layers composited in sRGB on unrounded channels", pairs }, null, 2) + "\n");
    const axe = await axeTruth(browser);
    writeFileSync(join(dir, "axe.json"), JSON.stringify({ browser: version, axe: JSON.parse(readFileSync(createRequire(import.meta.url).resolve("axe-core/package.json"), "utf8")).version, rule: "color-contrast", pages: axe }, null, 2) + "\n");
    console.log(`${pairs.length} pairs, ${axe.length} axe pages`);
} finally {
    await browser.close();
    rmSync(userDataDir, { recursive: true, force: true });
}
