// The pairs each fixture stylesheet puts together, as elements to build.
// path: the target's ancestors and the target, outermost first; each step is
// tag.class.class[attr=value] (div when no tag is given); "body" is the body itself.
// kinds: text (color on the background), border and outline (on what the element
// sits on). markup: the pair needs something the sheet does not hold.
const BASE = ["base"];
const DARK_KIT = ["base", ".dark"];

export const fixtures = [
    {
        file: "both-set.css",
        modes: BASE,
        cases: [
            { selector: "body", path: "body" },
            { selector: ".alert", path: ".alert" },
            { selector: ".badge", path: ".badge" },
            { selector: ".muted-note", path: ".muted-note" },
        ],
    },
    {
        file: "custom-property-variant.css",
        modes: BASE,
        cases: [
            { selector: ".btn", path: ".btn" },
            { selector: ".btn.btn-primary", path: ".btn.btn-primary" },
            { selector: ".btn.btn-warning", path: ".btn.btn-warning" },
            { selector: ".btn.btn-light", path: ".btn.btn-light" },
            { selector: ".btn.btn-info", path: ".btn.btn-info" },
        ],
    },
    {
        file: "descendant.css",
        modes: BASE,
        cases: [
            { selector: ".card", path: ".card" },
            { selector: ".card .title", path: ".card .title" },
            { selector: ".card > .meta", path: ".card .meta" },
            { selector: ".card .chip", path: ".card .chip" },
        ],
    },
    {
        file: "page.css",
        modes: BASE,
        cases: [
            { selector: "html", path: "body" },
            { selector: ".lead", path: ".lead" },
            { selector: ".faint", path: ".faint" },
        ],
    },
    {
        file: "page-white.css",
        modes: BASE,
        cases: [
            { selector: ".text", path: ".text" },
            { selector: ".text-light", path: ".text-light" },
        ],
    },
    {
        file: "states.css",
        modes: BASE,
        cases: [
            { selector: ".link-button", path: "button.link-button", kinds: ["text", "border"] },
            { selector: ".link-button:hover", path: "button.link-button", state: ":hover", kinds: ["text", "border"] },
            { selector: ".link-button:focus", path: "button.link-button", state: ":focus" },
            { selector: ".link-button:focus-visible", path: "button.link-button", state: ":focus-visible", kinds: ["text", "outline"] },
            { selector: ".link-button:active", path: "button.link-button", state: ":active" },
            { selector: ".link-button:disabled", path: "button.link-button", state: ":disabled" },
        ],
    },
    {
        file: "translucent.css",
        modes: BASE,
        cases: [
            { selector: ".glass", path: ".glass" },
            { selector: ".panel .tint", path: ".panel .tint" },
            { selector: ".ghost-text", path: ".ghost-text" },
            { selector: ".outer-veil .inner-veil", path: ".outer-veil .inner-veil" },
        ],
    },
    {
        file: "nesting.css",
        modes: BASE,
        cases: [
            { selector: ".menu", path: ".menu" },
            { selector: ".menu .item", path: ".menu .item" },
            { selector: ".menu:hover", path: ".menu", state: ":hover" },
            { selector: ".menu.menu-dark", path: ".menu.menu-dark" },
            { selector: ".menu.menu-dark .item", path: ".menu.menu-dark .item" },
            { selector: ".menu.menu-dark:hover", path: ".menu.menu-dark", state: ":hover" },
            { selector: ".toast", path: ".toast" },
        ],
    },
    {
        file: "selector-lists-is-where.css",
        modes: BASE,
        cases: [
            { selector: ".tag-a", path: ".tag-a" },
            { selector: ".tag-b", path: ".tag-b" },
            { selector: ".note", path: ".note" },
            { selector: ".tip", path: ".tip" },
            { selector: ".warn", path: ".warn" },
            { selector: ".hint", path: ".hint" },
        ],
    },
    {
        file: "important.css",
        modes: BASE,
        cases: [
            { selector: ".label", path: ".label" },
            { selector: ".box .label", path: ".box .label" },
            { selector: ".pill", path: ".pill" },
        ],
    },
    {
        file: "large-text.css",
        modes: BASE,
        cases: [
            ".big", ".almost-big", ".bold-big", ".bold-big-word", ".bold-not-big", ".semi-bold",
            ".pt-big", ".pt-bold", ".rem-big", ".em-big", ".heading",
        ].map((s) => ({ selector: s, path: s })).concat([
            { selector: ".heading.heading-xl", path: ".heading.heading-xl" },
        ]),
    },
    {
        file: "border.css",
        modes: BASE,
        cases: [
            { selector: ".input", path: ".input", kinds: ["text", "border"] },
            { selector: ".input-strong", path: ".input-strong", kinds: ["text", "border"] },
            { selector: ".card", path: ".card", kinds: ["border"] },
            { selector: ".button", path: ".button", kinds: ["text", "border"] },
        ],
    },
    {
        file: "outline.css",
        modes: BASE,
        cases: [
            { selector: ".field", path: ".field" },
            { selector: ".field:focus-visible", path: ".field", state: ":focus-visible", kinds: ["text", "outline"] },
            { selector: ".toolbar .tool", path: ".toolbar .tool" },
            { selector: ".toolbar .tool:focus", path: ".toolbar .tool", state: ":focus", kinds: ["text", "outline"] },
        ],
    },
    {
        file: "themes.css",
        modes: ["base", ".dark", "[data-theme=dark]", "@media (prefers-color-scheme: dark)"],
        cases: [
            { selector: "body", path: "body" },
            { selector: "h1", path: "h1" },
            { selector: ".btn", path: ".btn", kinds: ["text", "border"] },
            { selector: ".btn:focus-visible", path: ".btn", state: ":focus-visible" },
            { selector: ".link", path: ".link" },
        ],
    },
    {
        file: "unknowable.css",
        modes: BASE,
        cases: [
            { selector: ".swatch", path: ".swatch", markup: true, style: "background-color: #2f9e44" },
            { selector: ".frame", path: ".frame", kinds: ["text", "border"] },
            { selector: ".inherits", path: ".inherits" },
        ],
    },
    {
        file: "light-dark.css",
        modes: ["base", "@media (prefers-color-scheme: dark)"],
        cases: [
            { selector: "body", path: "body" },
            { selector: ".callout", path: ".callout" },
            { selector: ".caption", path: ".caption" },
            { selector: ".always-light", path: ".always-light" },
        ],
    },
    {
        file: "color-mix.css",
        modes: BASE,
        cases: [".mix-srgb", ".mix-oklch", ".mix-oklab", ".mix-translucent", ".mix-hsl"]
            .map((s) => ({ selector: s, path: s })),
    },
];
