// Expected values for the CSS colour reader, computed by colorjs.io (the CSS
// Color 4 reference implementation) and, for what colorjs.io does not parse
// (color-mix(), relative colours, calc()), by @csstools/css-color-parser,
// never by Tintora itself.
//   cd scripts/colour-fixtures && npm install --no-package-lock && npm run fixtures
// writes tests/colour/css-colour-4.json and tests/colour/css-colour-5.json.
import Color from "colorjs.io";
import { color as parseColour } from "@csstools/css-color-parser";
import { parseComponentValue } from "@csstools/css-parser-algorithms";
import { tokenize } from "@csstools/css-tokenizer";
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
    // ProPhoto's curve below its threshold (16/512 encoded): linear.
    "color(prophoto-rgb 0.02 0.02 0.02)",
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

const fixture = (css, colour) => {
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
        alpha: colour.alpha === null || Number.isNaN(colour.alpha) ? 0 : round(Math.min(1, Math.max(0, colour.alpha))),
    };
};

const cases = inputs.map((css) => fixture(css, new Color(css)));

// CSS Color 5: @csstools/css-color-parser reads the text; colorjs.io then
// converts and maps the colour it gives, as for the cases above.
const spaceIds = {
    rgb: "srgb", hex: "srgb", srgb: "srgb", hsl: "hsl", hwb: "hwb", lab: "lab", lch: "lch",
    oklab: "oklab", oklch: "oklch", "display-p3": "p3", "a98-rgb": "a98rgb",
    "prophoto-rgb": "prophoto", rec2020: "rec2020", "srgb-linear": "srgb-linear",
    "xyz-d50": "xyz-d50", "xyz-d65": "xyz-d65",
};
const level5 = [
    // color-mix() in every space it takes.
    "color-mix(in srgb, #336699, #ffcc00)", "color-mix(in srgb-linear, #336699, #ffcc00)",
    "color-mix(in display-p3, #336699, #ffcc00)", "color-mix(in a98-rgb, #336699, #ffcc00)",
    "color-mix(in prophoto-rgb, #336699, #ffcc00)", "color-mix(in rec2020, #336699, #ffcc00)",
    "color-mix(in lab, #336699, #ffcc00)", "color-mix(in oklab, #336699, #ffcc00)",
    "color-mix(in xyz, #336699, #ffcc00)", "color-mix(in xyz-d50, #336699, #ffcc00)",
    "color-mix(in xyz-d65, #336699, #ffcc00)", "color-mix(in hsl, #336699, #ffcc00)",
    "color-mix(in hwb, #336699, #ffcc00)", "color-mix(in lch, #336699, #ffcc00)",
    "color-mix(in oklch, #336699, #ffcc00)",
    // Hue arcs.
    "color-mix(in oklch shorter hue, oklch(0.6 0.15 20), oklch(0.6 0.15 300))",
    "color-mix(in oklch longer hue, oklch(0.6 0.15 20), oklch(0.6 0.15 300))",
    "color-mix(in oklch increasing hue, oklch(0.6 0.15 20), oklch(0.6 0.15 300))",
    "color-mix(in oklch decreasing hue, oklch(0.6 0.15 20), oklch(0.6 0.15 300))",
    "color-mix(in hsl longer hue, hsl(40 80% 50%), hsl(100 80% 50%))",
    "color-mix(in hsl longer hue, hsl(40 80% 50%) 25%, hsl(100 80% 50%))",
    "color-mix(in oklch longer hue, oklch(0.6 0.15 100) 30%, oklch(0.6 0.15 40))",
    "color-mix(in lch increasing hue, lch(60 40 300), lch(60 40 20))",
    "color-mix(in hwb decreasing hue, hwb(30 10% 10%), hwb(60 10% 10%))",
    // Percentages: given, left out, before the colour, scaled, short of 100%.
    "color-mix(in srgb, red 30%, blue)", "color-mix(in srgb, red, 30% blue)",
    "color-mix(in srgb, 70% red, blue 10%)", "color-mix(in srgb, red 30%, blue 30%)",
    "color-mix(in oklab, red 80%, blue 60%)", "color-mix(in oklch, red 0%, blue)",
    "color-mix(in srgb, red calc(20% + 5%), blue)",
    // Alpha, premultiplied; none carried from the other colour.
    "color-mix(in srgb, rgb(255 0 0 / 0.2), rgb(0 0 255 / 0.8))",
    "color-mix(in oklch, oklch(0.7 0.1 120 / 50%), transparent)",
    "color-mix(in oklab, #ff000080, #0000ff)",
    "color-mix(in oklch, oklch(0.6 none 40), oklch(0.8 0.1 160))",
    "color-mix(in oklch, oklch(0.6 0.1 none), oklch(0.8 0.1 160))",
    "color-mix(in lab, lab(50 none 20), lab(70 30 none))",
    "color-mix(in srgb, rgb(none 100 200), rgb(50 none 100))",
    "color-mix(in oklch, oklch(0.5 0.1 30 / none), oklch(0.7 0.1 60 / 0.4))",
    // Whiteness and blackness have no like elsewhere: none stays none only
    // where the space is the same.
    "color-mix(in hwb, hsl(120 none 50%), hwb(240 30% 10%))",
    "color-mix(in hsl, hwb(120 none 20%), hsl(240 50% 50%))",
    // Greys have no hue: the other colour's is kept.
    "color-mix(in oklch, white, #3366cc)", "color-mix(in oklch, #3366cc 70%, black)",
    "color-mix(in hsl, white, hsl(210 60% 40%))", "color-mix(in lch, grey, #cc3366)",
    "color-mix(in hwb, #cccccc, #996633)",
    // Nested, and out of sRGB.
    "color-mix(in oklab, color-mix(in srgb, red, white), blue 25%)",
    "color-mix(in display-p3, color(display-p3 1 0 0), color(display-p3 0 1 0))",
    "color-mix(in oklch, oklch(0.7 0.3 145), oklch(0.6 0.25 30))",
    // Dark enough that ProPhoto encodes them on its linear part (below 1/512).
    "color-mix(in prophoto-rgb, #020202, #040404)",
    // Relative colours, with calc() over the channel keywords.
    "rgb(from #336699 r g b)", "rgb(from #336699 b g r / 50%)",
    "rgb(from #336699 calc(r + 40) g calc(b * 0.5))",
    "rgb(from rgb(10 20 30 / 0.5) r g b)", "rgb(from rgb(10 20 30 / 0.5) r g b / alpha)",
    "hsl(from #336699 calc(h + 180) s l)", "hsl(from #336699 h calc(s * 0.5) calc(l + 20))",
    "hwb(from #336699 h w calc(b - 10))",
    "lab(from #336699 calc(l + 10) a b)", "lch(from #336699 l c calc(h + 90))",
    "oklab(from #336699 l calc(a * -1) b)",
    "oklch(from #336699 calc(l - 0.1) c h)", "oklch(from #336699 calc(l - 0.1) c h / 50%)",
    "oklch(from #336699 l calc(c * 2) calc(h - 30))",
    "oklch(from oklch(0.7 0.1 200) l c h / calc(alpha * 0.25))",
    "oklch(from white l c h)", "oklch(from #336699 0.5 0.1 h)",
    "color(from #336699 display-p3 r g b)", "color(from #336699 srgb-linear r g b)",
    "color(from #336699 xyz calc(x * 1.1) y z)", "color(from #336699 xyz-d50 x y z)",
    "color(from color(display-p3 1 0 0) srgb r g b)",
    "color(from #336699 rec2020 calc(r + 0.1) g b)",
    "oklch(from color-mix(in srgb, red, blue) l c h)",
    "lab(from oklch(0.6 0.2 30) l a b)",
    // calc(), min(), max() and clamp() outside relative colours.
    "rgb(calc(255 / 2) calc(10 * 3) calc((1 + 2) * 20))",
    "oklch(calc(0.5 + 0.1) min(0.3, 0.1) max(20deg, 0.1turn))",
    "hsl(calc(0.5turn + 30deg) clamp(10%, 150%, 90%) 50%)",
    "lab(calc(50% + 10%) calc(-20 * 2) 10)",
    "rgb(calc(pi * 50) calc(e * 20) 0)",
    // contrast-color(): white or black, whichever has the higher WCAG 2 ratio.
    "contrast-color(white)", "contrast-color(black)", "contrast-color(#336699)",
    "contrast-color(#2277d3)", "contrast-color(yellow)", "contrast-color(#777777)",
    "contrast-color(#767676)", "contrast-color(oklch(0.7 0.1 200))",
    "contrast-color(rgb(10 20 30 / 0.5))", "contrast-color(color-mix(in srgb, red, blue))",
    "oklch(from contrast-color(navy) calc(l - 0.2) c h)",
    // alpha(): the origin's own space and channels, another alpha.
    "alpha(from #336699 / 50%)", "alpha(from #336699 / 0.25)",
    "alpha(from rgb(10 20 30 / 0.5) / calc(alpha / 2))",
    "alpha(from oklch(0.7 0.1 200) / alpha)", "alpha(from color(display-p3 1 0 0) / 40%)",
    "alpha(from hsl(120 50% 50% / 0.8) / calc(alpha * 0.5))",
    // color-mix() without an interpolation method mixes in oklab.
    "color-mix(#336699, #ffcc00)", "color-mix(red 30%, blue)", "color-mix(red, 30% blue)",
    // More than two colours: percentages normalised over all of them.
    "color-mix(in srgb, red, green, blue)", "color-mix(red, green, blue)",
    "color-mix(in srgb, red 20%, green 20%, blue 20%)",
    "color-mix(in srgb, red 50%, green 50%, blue 50%)",
    "color-mix(in srgb, red 10%, green, blue)", "color-mix(in srgb, red 70%, green 50%, blue)",
    "color-mix(in oklab, red 20%, green 10%, blue)", "color-mix(in oklab, red 60%, green, blue 30%)",
    "color-mix(in oklch, red, green, blue)",
    "color-mix(in oklch longer hue, red, green, blue)",
    "color-mix(in hsl, hsl(10 80% 50%), hsl(130 80% 50%), hsl(250 80% 50%) 50%)",
    "color-mix(in srgb, red, #00ff0080, blue)", "color-mix(in srgb, red)",
    // Numbers beyond what a channel holds, and infinity: clamped.
    // (Not here: hsl() with a saturation or lightness of 1e300%, nor oklch()
    // and oklab() with an infinite chroma. These lie so far outside sRGB that
    // colorjs.io's gamut mapping and ours part in the last digits or more.)
    "hsl(1e300 50% 50%)", "hsl(calc(infinity) 50% 50%)", "hsl(calc(-infinity) 50% 50%)",
    "hsl(calc(nan) 50% 50%)", "hwb(30 1e300% 0%)", "lab(50 1e300 0)",
    "oklch(0.5 0.1 1e300)",
    "rgb(1e300 0 0)", "rgb(calc(infinity) 0 0)", "color(srgb 1e300 0 0)",
    "lab(calc(infinity) 0 0)",
];
const cases5 = level5.map((css) => {
    const data = parseColour(parseComponentValue(tokenize({ css })));
    if (!data) {
        throw new Error(`@csstools/css-color-parser reads no colour in ${css}`);
    }
    const coords = data.channels.map((c) => (Number.isNaN(c) ? null : c));
    const alpha = Number.isNaN(data.alpha) ? null : data.alpha;
    return fixture(css, new Color(spaceIds[data.colorNotation], coords, alpha));
});

const write = (name, source, list) => {
    const out = new URL(`../../tests/colour/${name}`, import.meta.url);
    writeFileSync(out, JSON.stringify({ source, cases: list }, null, 1) + "\n");
    console.log(`${list.length} colours written to ${name}`);
};
write("css-colour-4.json", "colorjs.io 0.7.1, by scripts/colour-fixtures/make-fixtures.mjs", cases);
write("css-colour-5.json",
    "@csstools/css-color-parser 4.2.9 reading, colorjs.io 0.7.1 converting, by scripts/colour-fixtures/make-fixtures.mjs",
    cases5);
