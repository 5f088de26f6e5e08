// Expected colours of Tokens Studio exports, computed by the format's own
// reference transforms (@tokens-studio/sd-transforms over Style Dictionary),
// never by Tintora itself.
//   cd scripts/tokens-studio-fixtures && npm install --no-package-lock && npm run fixtures
// reads each case under tests/palette/tokens-studio/ and writes
// tests/palette/tokens-studio.json: for each theme (the base first), every
// colour token the transforms give, as sRGB channels (0..1, mapped into gamut
// by CSS Color 4's algorithm) and alpha, and the colour tokens whose value
// they leave as no CSS colour.
//
// How the sets of a theme come to Style Dictionary: permutateThemes picks them
// (disabled ones left out; groups of themes crossed); they are given in
// $metadata's tokenSetOrder, source sets before enabled ones, the source sets
// as "include" (resolving references, never output) and the enabled ones as
// "source". A file without themes gives all its sets, each enabled.
// Style Dictionary's own CSS transforms are left out (withSDBuiltins: false):
// its color/css reads "rgba(255, 255, 255, 50%)" as opaque, which no browser
// does; every value the Tokens Studio transforms give is read as CSS instead.
import StyleDictionary from "style-dictionary";
import { permutateThemes, register } from "@tokens-studio/sd-transforms";
import Color from "colorjs.io";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const fixtures = join(here, "..", "..", "tests", "palette", "tokens-studio");

// Each case: the file Tintora is given, under tests/palette/tokens-studio/.
const cases = [
    // One file, no themes: each modifier in each space, amounts by reference and math.
    "modifiers/tokens.json",
    // One file in $value/$type: references within values, math in and out of colours.
    "references/tokens.json",
    // A folder: source, enabled and disabled sets, the set order deciding a token.
    "themes/$themes.json",
    // One file with themes in two groups.
    "groups/tokens.json",
    // A real export with groups of themes (digdir/SOURCE.txt).
    "digdir/$metadata.json",
];

await register(StyleDictionary, { withSDBuiltins: false });

const json = path => JSON.parse(readFileSync(path, "utf8"));

// The sets, their order and the themes of a single file (sets as its
// top-level keys) or of a folder of files beside $themes.json and $metadata.json.
function project(entry) {
    const path = join(fixtures, entry);
    if (entry.endsWith("$themes.json") || entry.endsWith("$metadata.json")) {
        const folder = dirname(path);
        const metadata = json(join(folder, "$metadata.json"));
        let themes = [];
        try {
            themes = json(join(folder, "$themes.json"));
        } catch {
            // no themes: every set, enabled
        }
        const order = metadata.tokenSetOrder;
        const sets = Object.fromEntries(order.map(name => [name, json(join(folder, name + ".json"))]));
        return { sets, order, themes };
    }
    const whole = json(path);
    const sets = Object.fromEntries(Object.entries(whole).filter(([key]) => !key.startsWith("$")));
    const order = whole.$metadata?.tokenSetOrder ?? Object.keys(sets);
    return { sets, order, themes: whole.$themes ?? [] };
}

// Each theme as its sets, each "source" or "enabled", in the order given to
// Style Dictionary. Themes in groups: the base takes the first theme of each
// group, and each other theme is taken in its group's place, the rest at
// their first (the combinations permutateThemes names, joined by " + ").
function themesOf({ sets, order, themes }) {
    if (themes.length === 0) {
        return [{ name: "base", sets: order.map(name => ({ name, status: "enabled" })) }];
    }
    const grouped = new Set(themes.map(theme => theme.group).filter(Boolean)).size > 1;
    const picked = permutateThemes(themes);
    const rank = set => (order.includes(set) ? order.indexOf(set) : order.length);
    const theme = parts => {
        const chosen = picked[parts.map(part => part.name).join("-")];
        // A set is enabled where any theme enables it, else a source.
        const status = set =>
            parts.some(part => !["source", "disabled", undefined].includes(part.selectedTokenSets[set]))
                ? "enabled"
                : "source";
        const ordered = chosen
            .filter(set => sets[set])
            .map(set => ({ name: set, status: status(set) }))
            .sort((a, b) =>
                a.status !== b.status ? (a.status === "source" ? -1 : 1) : rank(a.name) - rank(b.name));
        return { name: parts.map(part => part.name).join(" + "), sets: ordered, grouped };
    };
    if (!grouped) {
        return themes.map(one => theme([one]));
    }
    const groups = [];
    for (const one of themes) {
        const group = groups.find(g => g[0].group === one.group);
        group ? group.push(one) : groups.push([one]);
    }
    const first = groups.map(group => group[0]);
    const all = [theme(first)];
    groups.forEach((group, g) =>
        group.slice(1).forEach(other => all.push(theme(first.map((part, i) => (i === g ? other : part))))));
    return all;
}

// A value as sRGB in gamut, or null where it is no CSS colour.
function srgbOf(value) {
    if (typeof value !== "string") {
        return null;
    }
    let colour;
    try {
        colour = new Color(value);
    } catch {
        return null;
    }
    const mapped = colour.to("srgb").toGamut({ method: "css" });
    return {
        srgb: mapped.coords.map(channel => (Number.isNaN(channel) ? 0 : channel)),
        alpha: Number.isNaN(mapped.alpha) ? 1 : mapped.alpha,
    };
}

async function resolve(theme, sets) {
    const dir = mkdtempSync(join(tmpdir(), "tokens-studio-"));
    try {
        const files = { source: [], enabled: [] };
        theme.sets.forEach((set, i) => {
            // Numbered, so that any sorting keeps the order.
            const file = join(dir, String(i).padStart(3, "0") + ".json");
            writeFileSync(file, JSON.stringify(sets[set.name]));
            files[set.status].push(file);
        });
        const sd = new StyleDictionary({
            include: files.source,
            source: files.enabled,
            preprocessors: ["tokens-studio"],
            log: { verbosity: "silent", warnings: "disabled" },
            platforms: { css: { transformGroup: "tokens-studio" } },
        });
        const { allTokens } = await sd.getPlatformTokens("css");
        const colours = {};
        const none = [];
        for (const token of allTokens) {
            if (token.isSource === false || (token.$type ?? token.type) !== "color") {
                continue;
            }
            const name = token.path.join(".");
            const read = srgbOf(token.$value ?? token.value);
            if (read) {
                colours[name] = { ...read, value: token.$value ?? token.value };
            } else {
                none.push(name);
            }
        }
        return { mode: theme.name, colours, none };
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

const out = [];
for (const entry of cases) {
    const read = project(entry);
    const modes = [];
    for (const theme of themesOf(read)) {
        const mode = await resolve(theme, read.sets);
        // Of themes in groups, one that changes no colour of the base is no mode.
        const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
        if (theme.grouped && modes.length > 0 && same(mode.colours, modes[0].colours)) {
            continue;
        }
        modes.push(mode);
    }
    out.push({ file: entry, modes });
}
mkdirSync(fixtures, { recursive: true });
writeFileSync(
    join(fixtures, "..", "tokens-studio.json"),
    JSON.stringify(
        {
            source: "@tokens-studio/sd-transforms 2.0.3 with style-dictionary 5.1.1 and colorjs.io 0.5.2, by scripts/tokens-studio-fixtures/make-fixtures.mjs",
            cases: out,
        },
        null,
        1,
    ) + "\n",
);
