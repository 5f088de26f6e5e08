// Which lines of which published file each framework excerpt holds.
export const excerpts = [
    {
        out: "bootstrap-excerpt.css",
        package: "bootstrap",
        version: "5.3.9",
        licence: "MIT",
        file: "dist/css/bootstrap.css",
        // Header, :root/[data-bs-theme=light] and [data-bs-theme=dark], body; .form-control
        // and its :focus; .btn with its states and five variants; .card; .alert and four variants.
        lines: [[1, 208], [2119, 2140], [2147, 2153], [2953, 3067], [3102, 3118], [3136, 3168],
            [4359, 4390], [4836, 4881], [4903, 4916]],
    },
    {
        out: "pico-classless-excerpt.css",
        package: "@picocss/pico",
        version: "2.1.1",
        licence: "MIT",
        file: "css/pico.classless.css",
        // Header and :root; element-level custom properties (a, small, headings);
        // the colour schemes (light, prefers-color-scheme dark, [data-theme=dark]);
        // the document and body; headings' colours; links; buttons.
        lines: [[1, 46], [78, 130], [196, 544], [552, 599], [692, 731], [810, 948]],
    },
    {
        out: "shadcn-theme-oklch.css",
        package: "@rjsf/shadcn",
        version: "6.11.1",
        licence: "MIT (package.json); the package's LICENSE.md is the Apache License 2.0",
        file: "src/css/default.css",
        // The whole file: shadcn/ui's default theme, :root and .dark in oklch(), and
        // Tailwind's @theme inline mapping.
        lines: [[1, 150]],
    },
    {
        out: "shadcn-kit-tailwind.min.css",
        package: "@rjsf/shadcn",
        version: "6.11.1",
        licence: "MIT (package.json); the package's LICENSE.md is the Apache License 2.0",
        file: "dist/default.css",
        // The whole file, minified (its licence comment, then one line): the same theme compiled by Tailwind CSS
        // 4.3.3 with the kit's utilities, in @layer, with color-mix() fallbacks under
        // @supports and its dark: utilities under @media (prefers-color-scheme: dark).
        lines: [[1, 2]],
    },
];
