// Expected colour-vision matrices, as culori carries the published tables of
// Machado, Oliveira and Fernandes (2009), at severities 10 % to 100 % in steps
// of 10, never from Tintora itself. culori applies them to sRGB as encoded, so
// the images of the unit colours are the tables' columns as published.
//   cd scripts/colour-fixtures && npm install --no-package-lock && node make-vision-fixtures.mjs
// writes tests/colour/vision-severity.json.
import { filterDeficiencyDeuter, filterDeficiencyProt, filterDeficiencyTrit } from "culori";
import { writeFileSync } from "node:fs";

const filters = {
    protanopia: filterDeficiencyProt,
    deuteranopia: filterDeficiencyDeuter,
    tritanopia: filterDeficiencyTrit,
};
const cases = [];
for (const [vision, filter] of Object.entries(filters)) {
    for (let step = 1; step <= 10; ++step) {
        const severity = step / 10;
        const simulate = filter(severity);
        const columns = [[1, 0, 0], [0, 1, 0], [0, 0, 1]].map(([r, g, b]) => {
            const seen = simulate({ mode: "rgb", r, g, b });
            return [seen.r, seen.g, seen.b];
        });
        const matrix = [0, 1, 2].map(row => columns.map(column => column[row]));
        cases.push({ vision, severity: step * 10, matrix });
    }
}
// A case a line.
writeFileSync(new URL("../../tests/colour/vision-severity.json", import.meta.url),
              `{"source": "culori 4.0.2 filterDeficiency*: Machado, Oliveira and Fernandes 2009",\n` +
              ` "cases": [\n  ${cases.map(c => JSON.stringify(c)).join(",\n  ")}\n ]}\n`);
