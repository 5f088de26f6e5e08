// The colours dart-sass (npm sass) gives each rule of small Sass sheets
// whose variables change as the sheet goes on, never computed by Tintora.
//   cd scripts/discovery-fixtures && npm install --no-package-lock && npm run sass
// writes tests/palette/sass-discovery.json: each sheet, the files beside it,
// and each compiled rule's `color` and `background` as #RRGGBB (colorjs.io);
// sheets kept with the CSS they compile to; and the sheets dart-sass
// refuses, with its reason.
import * as sass from "sass";
import Color from "colorjs.io";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const sheets = [
    {
        name: "set again after a rule uses it",
        scss: `$ink: #777777;
.card { color: $ink; background: #ffffff; }
$ink: #eeeeee;
.after { color: $ink; background: #ffffff; }
`,
    },
    {
        name: "!default over what is unset or null, and nothing else",
        scss: `$ink: #777777;
$ink: #eeeeee !default;
$muted: null;
$muted: #767676 !default;
$fresh: #595959 !default;
.set { color: $ink; background: #ffffff; }
.null { color: $muted; background: #ffffff; }
.unset { color: $fresh; background: #ffffff; }
.block { $muted: #eeeeee !default; color: $muted; background: #ffffff; }
.block-unset { $own: #595959 !default; color: $own; background: #ffffff; }
`,
    },
    {
        name: "a block's own variable, and !global",
        scss: `$ink: #777777;
.local { $ink: #eeeeee; color: $ink; background: #ffffff; }
.outside { color: $ink; background: #ffffff; }
.global { $ink: #595959 !global; color: $ink; background: #ffffff; }
.since { color: $ink; background: #ffffff; }
.shadow {
  $ink: #eeeeee;
  .inner { $ink: #767676 !global; color: $ink; background: #ffffff; }
}
.last { color: $ink; background: #ffffff; }
`,
    },
    {
        name: "a nested block sets its parent's own variable",
        scss: `$ink: #595959;
.menu {
  $ink: #eeeeee;
  .set { $ink: #777777; }
  .item { color: $ink; background: #ffffff; }
}
.page { color: $ink; background: #ffffff; }
`,
    },
    {
        name: "a partial imported between two assignments",
        files: { "_theme.scss": "$ink: #777777;\n$paper: #ffffff !default;\n" },
        scss: `$ink: #eeeeee;
$paper: #222222;
.before { color: $ink; background: $paper; }
@import "theme";
.between { color: $ink; background: $paper; }
$ink: #595959;
.after { color: $ink; background: $paper; }
`,
    },
    {
        name: "@use with a configuration",
        files: { "_theme.scss": "$ink: #eeeeee !default;\n$paper: #ffffff !default;\n" },
        scss: `@use "theme" with ($ink: #777777);
.card { color: theme.$ink; background: theme.$paper; }
`,
    },
    {
        name: "a map's entry changed by map.merge after a rule",
        scss: `@use "sass:map";
$theme: (ink: #777777, paper: #ffffff);
.card { color: map.get($theme, ink); background: map.get($theme, paper); }
$theme: map.merge($theme, (ink: #eeeeee));
.after { color: map.get($theme, ink); background: map.get($theme, paper); }
`,
    },
    {
        name: "a variable used in a nested rule",
        scss: `$ink: #777777;
$paper: #ffffff;
.nav {
  background: $paper;
  .item { color: $ink; background: $paper; }
  &:hover { color: $ink; background: #f8f9fa; }
}
$ink: #eeeeee;
.footer { .link { color: $ink; background: $paper; } }
`,
    },
];

// Sheets whose compiled CSS a browser reads as it is, light-dark() by the
// element's scheme: each kept with what dart-sass compiles it to.
const compiledSheets = [
    {
        name: "light-dark() of Sass variables, in each scheme",
        scss: `$ink: #777777;
$night: #eeeeee;
:root { color-scheme: light dark; }
.note { color: light-dark($ink, $night); background: light-dark(#ffffff, #222222); }
$ink: #111111;
.later { color: light-dark($ink, $night); background: light-dark(#ffffff, #222222); }
`,
    },
];

// Sheets dart-sass refuses: a variable used where it is not set.
const refusals = [
    {
        name: "used before it is set",
        scss: ".card { color: $ink; background: #ffffff; }\n$ink: #777777;\n",
        selector: ".card",
    },
    {
        name: "used outside the block that sets it",
        scss: ".a { $ink: #777777; }\n.card { color: $ink; background: #ffffff; }\n",
        selector: ".card",
    },
];

// A sheet with the files it uses, compiled as the file s.scss beside them.
const compile = (source, files) => {
    const dir = mkdtempSync(join(tmpdir(), "sass-discovery-"));
    try {
        for (const [file, text] of Object.entries(files ?? {})) {
            writeFileSync(join(dir, file), text);
        }
        return sass.compileString(source, {
            url: pathToFileURL(join(dir, "s.scss")),
            style: "expanded",
            silenceDeprecations: ["import", "global-builtin"],
        }).css;
    } finally {
        rmSync(dir, { recursive: true });
    }
};

const hex = (css) => {
    const colour = new Color(css).to("srgb").toGamut({ method: "css" });
    return "#" + colour.coords.map((c) => Math.round(c * 255).toString(16).padStart(2, "0"))
        .join("").toUpperCase();
};

const cases = sheets.map((sheet) => {
    const css = compile(sheet.scss, sheet.files);
    const rules = {};
    for (const m of css.matchAll(/^([^{}\n]+?) \{\n([^{}]*)\}/gm)) {
        const values = Object.fromEntries([...m[2].matchAll(/^\s*([\w-]+): ([^;]+);/gm)]
            .map(([, property, value]) => [property, value.trim()]));
        if (values.color) {
            rules[m[1].trim()] = { color: hex(values.color), background: hex(values.background) };
        }
    }
    return { name: sheet.name, scss: sheet.scss, ...(sheet.files ? { files: sheet.files } : {}), rules };
});

const compiled = compiledSheets.map((sheet) => ({ ...sheet, css: compile(sheet.scss, sheet.files) }));

const refused = refusals.map((sheet) => {
    try {
        compile(sheet.scss, sheet.files);
    } catch (error) {
        return { ...sheet, reason: error.sassMessage };
    }
    throw new Error(`dart-sass takes ${sheet.name}`);
});

const out = new URL("../../tests/palette/sass-discovery.json", import.meta.url);
writeFileSync(out, JSON.stringify({
    source: `dart-sass ${sass.info.split("\t")[1]}, by scripts/discovery-fixtures/make-sass-fixtures.mjs`,
    cases,
    compiled,
    refused,
}, null, 1) + "\n");
console.log(`${cases.length} sheets written to ${out.pathname}`);
