// What the fixture scripts share: Debian's chromium launched through
// puppeteer-core, and a computed colour as sRGB channels by colorjs.io.
import puppeteer from "puppeteer-core";
import Color from "colorjs.io";
import { accessSync, constants, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";

export const onPath = (name) => {
    for (const d of (process.env.PATH || "").split(delimiter)) {
        const p = join(d, name);
        try {
            accessSync(p, constants.X_OK);
            return p;
        } catch {
            // not in this folder
        }
    }
    throw new Error(`${name} is not on PATH: apt-get install ${name}`);
};

// CSS Color 4 gamut mapping, then the channels as rgb() rounds them.
export const srgb = (css) => {
    const c = new Color(css).to("srgb").toGamut({ method: "css" });
    const ch = c.coords.map((v) => (v === null || Number.isNaN(v) ? 0 : Math.min(1, Math.max(0, v))));
    const a = c.alpha === null || Number.isNaN(c.alpha) ? 0 : Math.min(1, Math.max(0, c.alpha));
    return { ch, a };
};
export const hex = (ch) => "#" + ch.map((v) => Math.round(v * 255).toString(16).padStart(2, "0").toUpperCase()).join("");

// The theme a mode names: a class or attribute on html, or the preferred
// scheme (within a condition every browser here meets).
export const modeSetup = (mode) => {
    if (mode === "base") return { scheme: "light" };
    const media = /^(?:@supports \(.*\) )?@media \(prefers-color-scheme: (light|dark)\)$/.exec(mode);
    if (media) return { scheme: media[1] };
    if (mode.startsWith(".")) return { scheme: "light", htmlClass: mode.slice(1) };
    const attr = /^\[([\w-]+)=["']?([^"'\]]*)["']?\]$/.exec(mode);
    if (attr) return { scheme: "light", htmlAttr: [attr[1], attr[2]] };
    throw new Error(`unknown mode ${mode}`);
};

export const launch = async () => {
    const userDataDir = mkdtempSync(join(tmpdir(), "tintora-discovery-"));
    const args = [
        "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", `--user-data-dir=${userDataDir}`,
        // Screenshots in sRGB, whatever the machine's display profile.
        "--force-color-profile=srgb",
    ];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const browser = await puppeteer.launch({
        executablePath: onPath("chromium"),
        headless: true,
        ignoreDefaultArgs: true,
        args: [...args, "--remote-debugging-pipe", "about:blank"],
        pipe: true,
    });
    return { browser, userDataDir };
};
