// Expected results of Make readable, with colorjs.io doing the colour maths:
// the colour's OKLCH, and each candidate of its lightness line brought into
// sRGB by CSS Color 4's gamut mapping (toGamut, method "css"); WCAG 2's
// contrast of the 8-bit colours. The search is the one Make readable is
// defined by: in each direction, lightness steps of 1/1024 to the first that
// meets the target, then halved 40 times between the last miss and the first
// hit; the nearer of the two directions wins. Never from Tintora itself.
//   cd scripts/colour-fixtures && npm install --no-package-lock && node make-readable-fixtures.mjs
// writes tests/colour/make-readable.json.
import Color from "colorjs.io";
import { writeFileSync } from "node:fs";

const hex = (rgb) => "#" + rgb.map((c) => c.toString(16).padStart(2, "0").toUpperCase()).join("");
const linear = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
const luminance = (rgb) =>
    0.2126 * linear(rgb[0] / 255) + 0.7152 * linear(rgb[1] / 255) + 0.0722 * linear(rgb[2] / 255);
const contrast = (a, b) => {
    const [la, lb] = [luminance(a), luminance(b)];
    return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
};
const byte = (c) => Math.round(Math.min(1, Math.max(0, c)) * 255);

const inSrgb = (l, c, h) => {
    const coords = new Color("oklch", [Math.min(1, Math.max(0, l)), c, h])
        .toGamut({ space: "srgb", method: "css" }).to("srgb").coords;
    // A grey's channels differ only in the matrices' last digits.
    return c === 0 ? [0, 0, 0].map(() => byte(coords[1])) : coords.map(byte);
};

const makeReadable = (colour, other, target) => {
    if (contrast(colour, other) >= target) {
        return "met";
    }
    let [l, c, h] = new Color("srgb", colour.map((v) => v / 255)).to("oklch").coords;
    h = Number.isNaN(h) || h === null ? 0 : h;
    if (c < 1e-4) {
        c = 0;
    }
    const meets = (lightness) => contrast(inSrgb(lightness, c, h), other) >= target;
    const step = 1 / 1024;
    let best = null;
    for (const direction of [-1, 1]) {
        let missed = l;
        for (let steps = 1; steps <= 1025; ++steps) {
            const lightness = Math.min(1, Math.max(0, l + direction * steps * step));
            if (!meets(lightness)) {
                missed = lightness;
                if (lightness === 0 || lightness === 1) {
                    break;
                }
                continue;
            }
            let hit = lightness;
            for (let i = 0; i < 40; ++i) {
                const middle = (missed + hit) / 2;
                if (meets(middle)) {
                    hit = middle;
                } else {
                    missed = middle;
                }
            }
            if (best === null || Math.abs(hit - l) < best.distance) {
                best = { distance: Math.abs(hit - l), lightness: hit };
            }
            break;
        }
    }
    return best === null ? "unreachable" : hex(inSrgb(best.lightness, c, h));
};

// Pairs of a seeded generator (so that the file comes out the same), and the
// pairs people try first.
let seed = 20270103;
const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor((seed / 2147483648) * 256);
};
const pairs = [
    [[0xaa, 0xaa, 0xaa], [255, 255, 255], 4.5],
    [[0x80, 0x80, 0x80], [0x76, 0x76, 0x76], 7],
    [[0xff, 0x00, 0x00], [255, 255, 255], 4.5],
    [[0xff, 0xcc, 0x00], [255, 255, 255], 4.5],
    [[0x00, 0x99, 0xff], [0, 0, 0], 7],
    [[0x33, 0x66, 0x99], [0x22, 0x22, 0x22], 4.5],
    [[0x40, 0xb1, 0xb7], [255, 255, 255], 4.5], // oklch(70% 0.1 200)
];
for (let i = 0; i < 150; ++i) {
    pairs.push([[random(), random(), random()], [random(), random(), random()], [3, 4.5, 7][i % 3]]);
}
const cases = pairs.map(([colour, other, target]) => ({
    colour: hex(colour),
    other: hex(other),
    target,
    result: makeReadable(colour, other, target),
}));
writeFileSync(new URL("../../tests/colour/make-readable.json", import.meta.url),
              JSON.stringify({ source: "colorjs.io 0.7.1, by scripts/colour-fixtures/make-readable-fixtures.mjs", cases }, null, 1) + "\n");
console.log(`${cases.length} pairs written to make-readable.json`);
