// The pairs each fixture stylesheet puts together, as elements to build.
// path: the target's ancestors and the target, outermost first; each step is
// tag.class.class[attr=value] (div when no tag is given); "body" is the body itself.
// kinds: text (color on the background), border and outline (on what the element
// sits on). markup: the pair needs something the sheet does not hold: style is the
// target's style attribute, wrap that of a div the path is built in.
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
    {
        // Compiled by dart-sass before the browser loads it.
        file: "sass-nesting.scss",
        modes: BASE,
        cases: [
            { selector: ".btn", path: ".btn" },
            { selector: ".btn-primary", path: ".btn-primary" },
            { selector: ".btn.btn-primary", path: ".btn.btn-primary" },
            { selector: ".btn:hover", path: ".btn", state: ":hover" },
            { selector: ".toolbar .btn", path: ".toolbar .btn" },
            { selector: ".btn .icon", path: ".btn span.icon" },
        ],
    },
    {
        file: "gamut.css",
        modes: BASE,
        cases: [".vivid-green", ".vivid-red", ".barely-out"].map((s) => ({ selector: s, path: s })),
    },
    // Framework excerpts, as published.
    {
        file: "bootstrap-excerpt.css",
        modes: ["base", "[data-bs-theme=dark]"],
        cases: [
            { selector: "body", path: "body" },
            { selector: ".btn", path: "button.btn" },
            { selector: ".btn.btn-primary", path: "button.btn.btn-primary", kinds: ["text", "border"] },
            { selector: ".btn.btn-primary:hover", path: "button.btn.btn-primary", state: ":hover" },
            { selector: ".btn.btn-primary:focus-visible", path: "button.btn.btn-primary", state: ":focus-visible" },
            { selector: ".btn.btn-primary:active", path: "button.btn.btn-primary", state: ":active" },
            { selector: ".btn.btn-primary:disabled", path: "button.btn.btn-primary", state: ":disabled" },
            { selector: ".btn.btn-secondary", path: "button.btn.btn-secondary" },
            { selector: ".btn.btn-secondary:hover", path: "button.btn.btn-secondary", state: ":hover" },
            { selector: ".btn.btn-warning", path: "button.btn.btn-warning" },
            { selector: ".btn.btn-warning:hover", path: "button.btn.btn-warning", state: ":hover" },
            { selector: ".btn.btn-light", path: "button.btn.btn-light", kinds: ["text", "border"] },
            { selector: ".btn.btn-dark", path: "button.btn.btn-dark" },
            { selector: ".card", path: ".card", kinds: ["text", "border"] },
            { selector: ".alert.alert-primary", path: ".alert.alert-primary", kinds: ["text", "border"] },
            { selector: ".alert.alert-warning", path: ".alert.alert-warning", kinds: ["text", "border"] },
            { selector: ".alert.alert-danger", path: ".alert.alert-danger", kinds: ["text", "border"] },
            { selector: ".form-control", path: "div.form-control", kinds: ["text", "border"] },
            { selector: ".form-control:focus", path: "div.form-control", state: ":focus", kinds: ["text", "border"] },
        ],
    },
    {
        file: "pico-classless-excerpt.css",
        modes: ["base", "[data-theme=dark]", "@media (prefers-color-scheme: dark)"],
        cases: [
            { selector: ":root", path: "body" },
            { selector: "p", path: "p" },
            { selector: "h1", path: "h1" },
            { selector: "h2", path: "h2" },
            { selector: "h6", path: "h6" },
            { selector: "a", path: "a[href=#x]" },
            { selector: "a:hover", path: "a[href=#x]", state: ":hover" },
            { selector: "a:focus", path: "a[href=#x]", state: ":focus" },
            { selector: "button", path: "button", kinds: ["text", "border"] },
            { selector: "button:hover", path: "button", state: ":hover" },
            { selector: "button:focus", path: "button", state: ":focus" },
            { selector: "button:disabled", path: "button[disabled]", state: ":disabled" },
            { selector: "[type=reset]", path: "button[type=reset]" },
            { selector: "[type=reset]:hover", path: "button[type=reset]", state: ":hover" },
        ],
    },
    {
        // Theme tokens only: the kit pairs them through utility classes in markup.
        file: "shadcn-theme-oklch.css",
        modes: DARK_KIT,
        cases: [
            ["foreground", "background"], ["card-foreground", "card"], ["popover-foreground", "popover"],
            ["primary-foreground", "primary"], ["secondary-foreground", "secondary"],
            ["muted-foreground", "muted"], ["muted-foreground", "background"],
            ["accent-foreground", "accent"], ["destructive-foreground", "destructive"],
            ["destructive", "background"], ["sidebar-foreground", "sidebar"],
            ["sidebar-primary-foreground", "sidebar-primary"], ["sidebar-accent-foreground", "sidebar-accent"],
        ].map(([fg, bg]) => ({
            selector: `var(--${fg}) on var(--${bg})`,
            path: "div",
            markup: true,
            style: `color: var(--${fg}); background-color: var(--${bg})`,
        })).concat([
            {
                selector: "var(--border) on var(--background)",
                path: "div",
                markup: true,
                kinds: ["border"],
                wrap: "background-color: var(--background)",
                style: "border: 1px solid var(--border); background-color: var(--background)",
            },
            {
                selector: "var(--ring) on var(--background)",
                path: "div",
                markup: true,
                kinds: ["outline"],
                wrap: "background-color: var(--background)",
                style: "outline: 3px solid var(--ring); background-color: var(--background)",
            },
        ]),
    },
    {
        // The kit's utilities as its components combine them in markup (shadcn's
        // button variants and card), on a bg-background page.
        file: "shadcn-kit-tailwind.min.css",
        modes: ["base", ".dark", "@media (prefers-color-scheme: dark)"],
        cases: [
            { selector: ".bg-background.text-foreground", path: "div{bg-background,text-foreground}", markup: true },
            { selector: ".text-muted-foreground", path: "div{bg-background} p{text-muted-foreground}", markup: true },
            ...[
                ["default", "bg-primary,text-primary-foreground,hover:bg-primary/90"],
                ["destructive", "bg-destructive,text-white,hover:bg-destructive/90,dark:bg-destructive/60"],
                ["outline", "border,bg-background,hover:bg-accent,hover:text-accent-foreground,dark:bg-input/30,dark:border-input,dark:hover:bg-input/50"],
                ["secondary", "bg-secondary,text-secondary-foreground,hover:bg-secondary/80"],
                ["ghost", "hover:bg-accent,hover:text-accent-foreground,dark:hover:bg-accent/50"],
            ].flatMap(([name, classes]) => {
                const sel = "." + classes.split(",").map((k) => k.replace(/[:/]/g, (c) => "\\" + c)).join(".");
                const path = `div{bg-background,text-foreground} button{${classes}}`;
                const kinds = name === "outline" ? ["text", "border"] : ["text"];
                return [
                    { selector: sel, variant: name, path, markup: true, kinds },
                    { selector: `${sel}:hover`, variant: name, path, markup: true, state: ":hover", kinds },
                ];
            }),
            { selector: ".bg-card.text-card-foreground.border", path: "div{bg-background} div{bg-card,text-card-foreground,border}", markup: true, kinds: ["text", "border"] },
        ],
    },
];
