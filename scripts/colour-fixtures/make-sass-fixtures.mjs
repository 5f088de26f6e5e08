// Expected colours of Sass stylesheets, computed by dart-sass (npm sass),
// never by Tintora itself.
//   cd scripts/colour-fixtures && npm install --no-package-lock && npm run fixtures
// writes tests/palette/sass.json: each stylesheet, and for each variable the
// sRGB channels (0..255) and alpha dart-sass gives it.
import * as sass from "sass";
import { writeFileSync } from "node:fs";

const sheets = [
    {
        name: "global functions",
        scss: `$base: #336699;
$half: rgba($base, .5);
$light: lighten($base, 20%);
$dark: darken($base, 10%);
$sat: saturate($base, 30%);
$desat: desaturate($base, 30%);
$hue: adjust-hue($base, 120deg);
$faded: transparentize($half, .25);
$opaque: opacify($half, .3);
$mixed: mix($base, #ffcc00, 30%);
$mixed-alpha: mix(rgba(#ff0000, .2), #0000ff, 30%);
$fade-out: fade-out($base, .4);
$fade-in: fade-in(rgba($base, .2), .3);
$rgb-alpha: rgb($base, 0.75);
$too-light: lighten(#eeeeee, 50%);
`,
        variables: ["$half", "$light", "$dark", "$sat", "$desat", "$hue", "$faded", "$opaque",
            "$mixed", "$mixed-alpha", "$fade-out", "$fade-in", "$rgb-alpha", "$too-light"],
    },
    {
        name: "sass:color",
        scss: `@use "sass:color";
$base: #336699;
$adjust-rgb: color.adjust($base, $red: 20, $blue: -30);
$adjust-hsl: color.adjust($base, $hue: 30deg, $lightness: 10%);
$adjust-alpha: color.adjust($base, $alpha: -0.4);
$scale-light: color.scale($base, $lightness: 40%);
$scale-two: color.scale($base, $saturation: -50%, $alpha: -20%);
$scale-rgb: color.scale($base, $red: 50%, $blue: -20%);
$change-blue: color.change($base, $blue: 10);
$change-light: color.change($base, $lightness: 80%);
$mix: color.mix($base, white, 25%);
`,
        variables: ["$adjust-rgb", "$adjust-hsl", "$adjust-alpha", "$scale-light", "$scale-two",
            "$scale-rgb", "$change-blue", "$change-light", "$mix"],
    },
    {
        // As Bootstrap 5.3 defines and uses them (MIT licence).
        name: "a file's own functions, maps and arithmetic",
        scss: `@function tint-color($color, $weight) {
  @return mix(white, $color, $weight);
}
@function shade-color($color, $weight) {
  @return mix(black, $color, $weight);
}
@function shift-color($color, $weight) {
  @return if($weight > 0, shade-color($color, $weight), tint-color($color, -$weight));
}
$blue: #0d6efd !default;
$primary: $blue !default;
$blue-100: tint-color($blue, 80%) !default;
$blue-900: shade-color($blue, 80%) !default;
$link-hover: shift-color($primary, 20%);
$link-light: shift-color($primary, -40%);
$weight: 30%;
$doubled: tint-color($blue, $weight * 2);
$theme-colors: (
  "primary": $primary,
  "info": tint-color($blue, 10%)
) !default;
$border: rgba(black, .175);
`,
        variables: ["$blue-100", "$blue-900", "$link-hover", "$link-light", "$doubled",
            "$theme-colors.primary", "$theme-colors.info", "$border"],
    },
    {
        // Each default sees the parameters bound before it; a default may hold commas.
        name: "a file's own function's parameter defaults",
        scss: `@function tone($c, $by: 10%, $to: darken($c, $by)) {
  @return $to;
}
@function edge($c, $dark: darken($c, 10%), $alpha: .5) {
  @return rgba($dark, $alpha);
}
$base: #336699;
$prior: tone($base);
$prior-given: tone($base, 20%);
$named: tone($c: $base, $by: 5%);
$comma: edge($base);
$comma-given: edge($base, $alpha: .25);
`,
        variables: ["$prior", "$prior-given", "$named", "$comma", "$comma-given"],
    },
    {
        // Numbers as CSS's tokens are: an exponent; a minus before a digit is subtraction.
        name: "numbers",
        scss: `$base: #336699;
$exponent: darken($base, 1e1%);
$difference: lighten($base, 30-10%);
`,
        variables: ["$exponent", "$difference"],
    },
    {
        // Each value is the one its variables have where it is used.
        name: "statements in order",
        scss: `$brand: red;
$link: $brand;
$hover: darken($brand, 10%);
$brand: blue;
$after: $brand;
$a: #111111;
$b: $a;
$c: $b;
$a: #222222;
$amount: 10%;
$dim: darken(#336699, $amount);
$amount: 30%;
`,
        variables: ["$link", "$hover", "$brand", "$after", "$b", "$c", "$a", "$dim"],
    },
    {
        // !default sets a variable that is unset or null, and nothing else.
        name: "!default",
        scss: `$b: null;
$b: #000000 !default;
$c: #112233 !default;
$c: #445566 !default;
$d: #ffffff;
$d: #000000 !default;
$e: null !default;
$e: #abcdef !default;
`,
        variables: ["$b", "$c", "$d", "$e"],
    },
    {
        // Keys as strings, numbers' text among them; nested maps; merged maps.
        name: "maps",
        scss: `$m: ("0": #d20f39, "primary": #0d6efd, nested: ("deep": #40a02b, "deeper": ("x": #fe640b)));
$zero: map-get($m, "0");
$zero-module: map.get($m, "0");
$deep: map.get($m, nested, "deep");
$deeper: map.get($m, "nested", "deeper", "x");
$extra: (secondary: #6c757d, "primary": #111111);
$merged: map.merge($m, $extra);
$merged-global: map-merge($extra, $m);
$from-merge: map.get($merged, "primary");
$dim: darken(map.get($m, "primary"), 10%);
`,
        variables: ["$zero", "$zero-module", "$deep", "$deeper", "$m.0", "$m.primary",
            "$m.nested.deep", "$m.nested.deeper.x", "$merged.secondary", "$merged.primary",
            "$merged-global.primary", "$from-merge", "$dim"],
    },
    {
        // A module configured by its user, and read through its namespace.
        name: "@use with a configuration, and a module's members",
        files: {
            "_colors.scss": `$primary: #0d6efd !default;
$accent: mix($primary, white, 50%) !default;
$plain: #198754;
@function tone($c) {
  @return darken($c, 10%);
}
`,
        },
        scss: `@use "colors" as c with ($primary: #cc0000);
$link: c.$accent;
$dark: c.tone(c.$primary);
$base: c.$primary;
$green: c.$plain;
`,
        variables: ["$link", "$dark", "$base", "$green"],
    },
    {
        // A module forwarded with a prefix, and used by its file's name.
        name: "@forward with a prefix",
        files: {
            "_palette.scss": `$red: #d20f39;\n$blue: #1e66f5;\n`,
            "_tokens.scss": `@forward "palette" as ctp-*;\n`,
        },
        scss: `@use "tokens";
$link: tokens.$ctp-blue;
$alert: darken(tokens.$ctp-red, 5%);
`,
        variables: ["$link", "$alert"],
    },
    {
        // A loop whose body assigns sets again the variables set before it.
        name: "@each building variables and maps",
        scss: `$theme-colors: ("primary": #0d6efd, "danger": #dc3545);
$theme-colors-rgb: ();
@each $name, $color in $theme-colors {
  $theme-colors-rgb: map.merge($theme-colors-rgb, ($name: rgba($color, .5)));
}
$last: null;
@each $c in #111111, #222222, #333333 {
  $last: $c;
}
$shade: #808080;
@each $amount in 10% 20% {
  $step: darken($shade, $amount);
  $shade: $step;
}
$after: $shade;
`,
        variables: ["$theme-colors-rgb.primary", "$theme-colors-rgb.danger", "$last", "$shade",
            "$after"],
    },
];

// Stylesheets dart-sass refuses, each with its reason.
const refusals = [
    { name: "a weight past 100%", scss: "$a: mix(red, blue, 150%);\n", variable: "$a" },
    { name: "a weight below 0%", scss: "$a: mix(red, blue, -5%);\n", variable: "$a" },
    { name: "lightness past 100%", scss: "$a: lighten(red, 150%);\n", variable: "$a" },
    { name: "an alpha amount past 1", scss: "$a: transparentize(red, 2);\n", variable: "$a" },
    { name: "a missing import", scss: "@import \"nope\";\n$a: red;\n", variable: "nope" },
    {
        name: "a configured variable the module does not set !default",
        files: { "_m.scss": "$a: #ffffff;\n$b: #000000 !default;\n" },
        scss: "@use \"m\" with ($b: blue, $zzz: red);\n",
        variable: "$zzz",
    },
];

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

// A sheet with the files it uses, compiled as the file s.scss beside them.
const compile = (source, files, url) => {
    const dir = mkdtempSync(join(tmpdir(), "sass-fixture-"));
    try {
        for (const [file, text] of Object.entries(files ?? {})) {
            writeFileSync(join(dir, file), text);
        }
        return sass.compileString(source, {
            url: url ?? pathToFileURL(join(dir, "s.scss")),
            silenceDeprecations: ["global-builtin", "color-functions", "import", "slash-div", "if-function"],
        }).css;
    } finally {
        rmSync(dir, { recursive: true });
    }
};

const refused = refusals.map((sheet) => {
    try {
        compile(sheet.scss, sheet.files);
    } catch (error) {
        return { ...sheet, reason: error.sassMessage };
    }
    throw new Error(`dart-sass takes ${sheet.name}`);
});

const cases = sheets.map((sheet) => {
    const reads = sheet.variables.map((v, i) => {
        const [name, ...keys] = v.split(".");
        const value = keys.length ? `map.get(${name}, ${keys.map((k) => `"${k}"`).join(", ")})` : name;
        return `  --v${i}: #{color.channel(${value}, "red", $space: rgb)} ` +
            `#{color.channel(${value}, "green", $space: rgb)} ` +
            `#{color.channel(${value}, "blue", $space: rgb)} #{color.alpha(${value})};`;
    }).join("\n");
    const uses = sheet.scss.includes('@use "sass:color"') ? "" : '@use "sass:color";\n';
    const source = uses + '@use "sass:map";\n' + sheet.scss + "\n.x {\n" + reads + "\n}\n";
    const css = compile(source, sheet.files);
    const colours = {};
    sheet.variables.forEach((v, i) => {
        const line = css.split("\n").find((l) => l.includes(`--v${i}:`));
        const [r, g, b, a] = line.split(":")[1].replace(";", "").trim().split(/\s+/).map(Number);
        colours[v] = { rgb: [r, g, b], alpha: a };
    });
    return { name: sheet.name, scss: sheet.scss, ...(sheet.files ? { files: sheet.files } : {}), colours };
});

const out = new URL("../../tests/palette/sass.json", import.meta.url);
writeFileSync(out, JSON.stringify({
    source: `dart-sass ${sass.info.split("\t")[1]}, by scripts/colour-fixtures/make-sass-fixtures.mjs`,
    cases,
    refused,
}, null, 1) + "\n");
console.log(`${cases.length} stylesheets written to ${out.pathname}`);

// Real design systems' files (excerpts in tests/palette/design-systems, each
// with its source and licence): every colour each mode gives, as a browser
// (through @csstools/css-color-parser and colorjs.io) or dart-sass gives it.
import Color from "colorjs.io";
import { color as parseColour } from "@csstools/css-color-parser";
import { parseComponentValue } from "@csstools/css-parser-algorithms";
import { tokenize } from "@csstools/css-tokenizer";
import { readFileSync } from "node:fs";

const folder = new URL("../../tests/palette/design-systems/", import.meta.url);
const spaceIds = {
    rgb: "srgb", hex: "srgb", srgb: "srgb", hsl: "hsl", hwb: "hwb", lab: "lab", lch: "lch",
    oklab: "oklab", oklch: "oklch", "display-p3": "p3", "a98-rgb": "a98rgb",
    "prophoto-rgb": "prophoto", rec2020: "rec2020", "srgb-linear": "srgb-linear",
    "xyz-d50": "xyz-d50", "xyz-d65": "xyz-d65",
};
const srgbOf = (css) => {
    const data = parseColour(parseComponentValue(tokenize({ css })));
    if (!data) {
        return null;
    }
    const coords = data.channels.map((c) => (Number.isNaN(c) ? null : c));
    const colour = new Color(spaceIds[data.colorNotation], coords, Number.isNaN(data.alpha) ? 0 : data.alpha);
    const mapped = colour.to("srgb").toGamut({ method: "css" });
    return { srgb: mapped.coords.map((c) => Number((c ?? 0).toPrecision(15))), alpha: colour.alpha ?? 0 };
};
// Each stylesheet's modes: the lines of the blocks that make each, in the
// order the cascade applies them, a later value winning.
const stylesheets = [
    { file: "tailwind-theme.css", modes: [{ mode: "base", blocks: [[2, 18]] }] },
    { file: "open-props-oklch.css", modes: [{ mode: "base", blocks: [[2, 20]] }] },
    // The dark-scheme block sets the light values again, so it is no mode of its own.
    { file: "primer-light.css", modes: [{ mode: "base", blocks: [[2, 15], [16, 22]] }] },
    {
        file: "radix-blue.css",
        modes: [
            { mode: "base", blocks: [[2, 15]] },
            { mode: "@supports (color: color(display-p3 1 1 1)) @media (color-gamut: p3)", blocks: [[2, 15], [17, 34]] },
        ],
    },
    // Themes as classes beside a shared one (class="spectrum spectrum--dark").
    {
        file: "spectrum.css",
        modes: [
            { mode: ".spectrum--dark", blocks: [[2, 20], [21, 27]] },
            { mode: ".spectrum--light", blocks: [[21, 27], [31, 49]] },
        ],
    },
];
const declarations = (lines) => {
    const found = {};
    for (const m of lines.join("\n").matchAll(/(--[\w-]+)\s*:\s*([^;}]+)/g)) {
        found[m[1]] = m[2].trim();
    }
    return found;
};
const put = (text, values) => text.replace(/var\((--[\w-]+)\s*(?:,\s*([^()]*))?\)/g,
    (_, name, fallback) => (name in values ? put(values[name], values) : (fallback ?? "")));
const designSystems = stylesheets.map(({ file, modes }) => {
    const lines = readFileSync(new URL(file, folder), "utf8").split("\n");
    return {
        file,
        modes: modes.map(({ mode, blocks }) => {
            const values = Object.assign({}, ...blocks.map(([from, to]) => declarations(lines.slice(from - 1, to))));
            const colours = {};
            for (const [name, text] of Object.entries(values)) {
                const colour = srgbOf(put(text, values));
                if (colour) {
                    colours[name] = colour;
                }
            }
            return { mode, colours };
        }),
    };
});
// A Sass file's colours as dart-sass gives them: each top-level variable of
// the file and of the modules it uses (by their namespace), and each colour
// of a map, nested maps' as $map.key.inner.
const sassSystem = (file, uses = {}) => {
    const scss = readFileSync(new URL(file, folder), "utf8");
    const top = (text) => [...text.matchAll(/^\$([\w-]+):/gm)].map((m) => m[1]);
    const reads = [...top(scss).map((name) => [`$${name}`, name])];
    for (const [namespace, used] of Object.entries(uses)) {
        const text = readFileSync(new URL(used, new URL(file, folder)), "utf8");
        reads.push(...top(text).map((name) => [`${namespace}.$${name}`, name]));
    }
    const channels = (v) => `#{color.channel(${v}, "red", $space: rgb)} #{color.channel(${v}, "green", $space: rgb)} ` +
        `#{color.channel(${v}, "blue", $space: rgb)} #{color.alpha(${v})}`;
    const css = compile(`@use "sass:color";\n@use "sass:meta";\n${scss}
@mixin read-colour($name, $value, $depth: 0) {
  @if meta.type-of($value) == color {
    .x { #{$name}: ${channels("$value")}; }
  } @else if meta.type-of($value) == map and $depth < 8 {
    @each $key, $inner in $value {
      @include read-colour($name + "." + $key, $inner, $depth + 1);
    }
  }
}
${reads.map(([value, name]) => `@include read-colour("${name}", ${value});`).join("\n")}
`, {}, new URL(file, folder));
    const colours = {};
    for (const m of css.matchAll(/^\s*([\w\\.-]+): ([\d.e-]+) ([\d.e-]+) ([\d.e-]+) ([\d.e-]+);/gm)) {
        colours["$" + m[1].replaceAll("\\", "")] = {
            srgb: [m[2], m[3], m[4]].map((v) => Number((Number(v) / 255).toPrecision(15))),
            alpha: Number(m[5]),
        };
    }
    return colours;
};
designSystems.push({ file: "bootstrap.scss", modes: [{ mode: "base", colours: sassSystem("bootstrap.scss") }] });
// A palette package's one nested map: $palette.latte.red and the rest.
designSystems.push({ file: "catppuccin.scss", modes: [{ mode: "base", colours: sassSystem("catppuccin.scss") }] });
// A framework's modules: its derived colours over its initial ones, through
// their namespace. Two functions do more than @return a value, and are not
// evaluated: what they give is said, not read.
{
    const colours = sassSystem("bulma/derived-variables.scss", { iv: "initial-variables.scss" });
    const unread = Object.keys(colours).filter((name) => /^\$(text-invert|colors|shades)(\.|$)/.test(name));
    unread.forEach((name) => delete colours[name]);
    designSystems.push({ file: "bulma/derived-variables.scss", modes: [{ mode: "base", colours }], unread });
}
const systems = new URL("../../tests/palette/design-systems.json", import.meta.url);
writeFileSync(systems, JSON.stringify({
    source: `@csstools/css-color-parser 4.2.8 and colorjs.io 0.7.1 for CSS, dart-sass ${sass.info.split("\t")[1]} for Sass, by scripts/colour-fixtures/make-sass-fixtures.mjs`,
    files: designSystems,
}, null, 1) + "\n");
console.log(`${designSystems.length} design systems' files written to ${systems.pathname}`);
