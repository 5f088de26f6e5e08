// Expected values for the CSS colour reader, computed by colorjs.io (the CSS
// Color 4 reference implementation), never by Tintora itself.
//   cd scripts/colour-fixtures && npm install --no-package-lock && npm run fixtures
// writes tests/colour/css-colour-4.json.
import Color from "colorjs.io";
import { writeFileSync } from "node:fs";

const inputs = [
    // Each function and space, in sRGB's gamut.
    "lab(50% 40 59.5)", "lab(29.2345 39.3825 20.0664)", "lab(100 0 0)", "lab(0 0 0)",
    "lab(62.2345% -34.9638% 47.7721%)", "lab(52.2345 40.1645 59.9971 / 0.5)",
    "lch(50% 71.7 56)", "lch(29.2345% 44.2 27)", "lch(52.2345 72.2 56.2 / 50%)",
    "lch(62 50% 0.25turn)", "lch(70 20 -90deg)",
    "oklab(59.686% 0.1009 0.1192)", "oklab(0.5 -0.1 0.05)", "oklab(40% 25% -25%)",
    "oklch(59.686% 0.15619 49.7694)", "oklch(0.7 0.1 200)", "oklch(60% 50% 3rad)",
    "oklch(0.5 0.05 400grad)", "oklch(0.628 0.2577 29.23)",
    "hwb(194 0% 0%)", "hwb(120 20% 30%)", "hwb(0 60% 60%)", "hwb(90deg 10 20 / 0.25)",
    "color(srgb 0.5 0.25 1)", "color(srgb 50% 25% 100% / 0.75)",
    "color(srgb-linear 0.2 0.4 0.6)", "color(display-p3 0.5 0.5 0.5)",
    "color(display-p3 0.4 0.6 0.3)", "color(a98-rgb 0.4 0.6 0.3)",
    "color(prophoto-rgb 0.4 0.5 0.3)", "color(rec2020 0.4 0.5 0.3)",
    "color(xyz 0.2 0.3 0.4)", "color(xyz-d65 0.4 0.3 0.2)", "color(xyz-d50 0.2 0.3 0.25)",
    // Outside sRGB: mapped by CSS Color 4's algorithm, or clipped.
    "color(display-p3 1 0 0)", "color(display-p3 0 1 0)", "color(display-p3 0 0 1)",
    "color(display-p3 0.2 0.9 0.9)", "color(rec2020 1 0 0)", "color(rec2020 0 1 0)",
    "color(a98-rgb 0 1 0)", "color(prophoto-rgb 0.2 0.9 0.1)",
    "color(srgb 1.2 0.5 -0.1)", "color(srgb-linear 1.5 0.5 0.2)",
    "color(xyz 0.1 0.5 0.05)",
    "oklch(0.7 0.4 145)", "oklch(0.9 0.3 100)", "oklch(0.3 0.3 265)", "oklch(0.628 0.35 29)",
    "oklch(0.99 0.2 200)", "oklch(0.05 0.2 20)",
    "lch(50 150 270)", "lch(90 100 90)", "lch(20 80 300)",
    "lab(60 120 -30)", "lab(95 -80 80)", "oklab(0.6 0.35 0.1)",
    // Lightness at either end: white or black.
    "oklch(1 0.2 30)", "oklch(0 0.2 30)", "lch(100 50 30)",
    // Components left out.
    "oklch(none none none)", "lab(50 none 20)", "hwb(none 10% 20%)",
    "color(display-p3 none 0.5 0.5)", "oklch(0.6 0.1 none / none)",
    // Real design systems' colours: Tailwind CSS v4, Radix Colors' P3 steps.
    "oklch(63.7% 0.237 25.331)", "oklch(72.3% 0.219 149.579)", "oklch(62.3% 0.214 259.815)",
    "oklch(14.5% 0 0)", "oklch(98.5% 0 0)", "oklch(90.5% 0.182 98.111)",
    "color(display-p3 0.831 0.345 0.231)", "color(display-p3 0.994 0.974 0.973)",
];

const round = (v) => Number(v.toPrecision(15));
const hex = (coords) =>
    "#" + coords.map((c) => Math.round(Math.min(1, Math.max(0, c)) * 255)
        .toString(16).padStart(2, "0").toUpperCase()).join("");

const cases = inputs.map((css) => {
    const colour = new Color(css);
    const srgb = colour.to("srgb");
    const coords = srgb.coords.map((c) => (c === null || Number.isNaN(c) ? 0 : c));
    const mapped = srgb.clone().toGamut({ method: "css" }).coords.map((c) => (c === null || Number.isNaN(c) ? 0 : c));
    const clipped = srgb.clone().toGamut({ method: "clip" }).coords.map((c) => (c === null || Number.isNaN(c) ? 0 : c));
    return {
        css,
        inGamut: srgb.inGamut(),
        srgb: coords.map(round),
        mapped: mapped.map(round),
        hex: hex(mapped),
        clipped: hex(clipped),
        alpha: colour.alpha === null || Number.isNaN(colour.alpha) ? 0 : round(colour.alpha),
    };
});

const out = new URL("../../tests/colour/css-colour-4.json", import.meta.url);
writeFileSync(out, JSON.stringify({
    source: "colorjs.io 0.7.1, by scripts/colour-fixtures/make-fixtures.mjs",
    cases,
}, null, 1) + "\n");
console.log(`${cases.length} colours written to ${out.pathname}`);
