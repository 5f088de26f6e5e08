// Which declaration of the fixture gave each colour, as the browser's DevTools
// protocol reports the rules matching the element and its ancestors: the winner of
// a property is the last important declaration of it, else the last declaration,
// in the order the browser lists its matched rules (the cascade's). Lines and
// columns count from 1 in the fixture's text; custom properties that the winner's
// value reads are followed to the declarations that set them.

// The target's node and its parents' up to html, target first. Asking for the
// document again drops the states forced on its nodes: ask once, before forcing.
export const ancestry = async (cdp, id) => {
    const { root } = await cdp.send("DOM.getDocument", { depth: -1 });
    const find = (node, trail) => {
        const here = node.nodeType === 1 ? [node.nodeId, ...trail] : trail;
        const attrs = node.attributes ?? [];
        for (let i = 0; i < attrs.length; i += 2) {
            if (attrs[i] === "data-case" && attrs[i + 1] === id) return here;
        }
        for (const child of node.children ?? []) {
            const hit = find(child, here);
            if (hit) return hit;
        }
        return null;
    };
    return find(root, []) ?? [];
};

const declarationsOf = (matched, sheetId) => {
    const out = [];
    for (const m of matched.matchedCSSRules ?? []) {
        const rule = m.rule;
        for (const p of rule.style.cssProperties) {
            // The browser's own rules have no source ranges; an author rule's
            // unranged entries are its shorthands' longhands, read through the shorthand.
            const ua = rule.origin === "user-agent";
            if ((!p.range && !ua) || p.disabled || p.parsedOk === false) continue;
            out.push({
                origin: rule.origin,
                ours: rule.styleSheetId === sheetId,
                // The selectors of the rule that match this element.
                selector: m.matchingSelectors.map((i) => rule.selectorList.selectors[i]?.text)
                    .filter(Boolean).join(", ") || rule.selectorList.text,
                nesting: rule.nestingSelectors ?? null,
                name: p.name,
                longhands: (p.longhandProperties ?? []).map((l) => l.name),
                value: p.value,
                important: !!p.important,
                line: p.range ? p.range.startLine + 1 : null,
                column: p.range ? p.range.startColumn + 1 : null,
            });
        }
    }
    for (const p of matched.inlineStyle?.cssProperties ?? []) {
        if (!p.range || p.disabled) continue;
        out.push({ origin: "markup", ours: false, selector: "[style]", name: p.name, longhands: [], value: p.value, important: !!p.important, line: null, column: null });
    }
    return out;
};

// A shorthand holding var() is not split into longhands until it is computed.
const SHORTHANDS = {
    "background-color": ["background"],
    "border-top-color": ["border", "border-top", "border-color", "border-block", "border-block-start", "border-block-color"],
    "outline-color": ["outline"],
    "font-size": ["font"],
    "font-weight": ["font"],
};

const winner = (decls, property) => {
    const hits = decls.filter((d) => d.name === property || d.longhands.includes(property) ||
        (SHORTHANDS[property] ?? []).includes(d.name));
    const important = hits.filter((d) => d.important);
    return (important.length ? important : hits).at(-1) ?? null;
};

const INHERITED = new Set(["color", "font-size", "font-weight"]);

export const declarationsFor = async (cdp, chain, sheetId) => {
    const levels = [];
    for (const nodeId of chain) {
        levels.push(declarationsOf(await cdp.send("CSS.getMatchedStylesForNode", { nodeId }), sheetId));
    }
    const describe = (d, level) => {
        if (!d) return null;
        const out = {
            selector: d.selector,
            ...(d.nesting && d.nesting.length ? { nesting: d.nesting } : {}),
            property: d.name,
            value: d.value,
            ...(d.important ? { important: true } : {}),
            line: d.ours ? d.line : null,
            column: d.ours ? d.column : null,
            level,
        };
        if (!d.ours) out.origin = d.origin === "regular" ? "harness" : d.origin;
        return out;
    };
    // The declaration of property that applies at level (walking up for inherited ones).
    const find = (property, from) => {
        const up = INHERITED.has(property) || property.startsWith("--");
        for (let level = from; level < levels.length; level++) {
            const d = winner(levels[level], property);
            if (d) return { d, level };
            if (!up) break;
        }
        return null;
    };
    const withVars = (hit, seen = new Set()) => {
        if (!hit) return null;
        const out = describe(hit.d, hit.level);
        const vars = [];
        for (const [, name] of hit.d.value.matchAll(/var\(\s*(--[\w-]+)/g)) {
            if (seen.has(name)) continue;
            seen.add(name);
            const v = find(name, hit.level);
            if (!v) {
                vars.push({ name, unset: true });
                continue;
            }
            const inner = withVars(v, seen);
            vars.push({ name, ...inner });
        }
        if (vars.length) out.vars = vars;
        return out;
    };
    return {
        color: withVars(find("color", 0)),
        fontSize: withVars(find("font-size", 0)),
        fontWeight: withVars(find("font-weight", 0)),
        border: withVars(find("border-top-color", 0)),
        outline: withVars(find("outline-color", 0)),
        // Background of each level, target first: the layers the back is made of.
        backgrounds: levels.map((_, level) => withVars(find("background-color", level))),
    };
};
