// Cuts the framework excerpts in tests/palette/discovery/ from the packages as
// published: whole lines, in order, nothing changed but what is left out.
//   cd scripts/discovery-fixtures && node cut-excerpts.mjs
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { excerpts } from "./excerpts.mjs";

const dir = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "tests", "palette", "discovery");
const scratch = mkdtempSync(join(tmpdir(), "tintora-excerpts-"));
try {
    for (const x of excerpts) {
        const tgz = execFileSync("npm", ["pack", `${x.package}@${x.version}`, "--silent"], { cwd: scratch, encoding: "utf8" })
            .trim().split("\n").pop();
        const out = join(scratch, tgz.replace(/\.tgz$/, ""));
        execFileSync("mkdir", ["-p", out]);
        execFileSync("tar", ["xzf", join(scratch, tgz), "-C", out]);
        const lines = readFileSync(join(out, "package", x.file), "utf8").split("\n");
        const cut = x.lines.flatMap(([a, b]) => lines.slice(a - 1, b));
        writeFileSync(join(dir, x.out), cut.join("\n") + "\n");
        console.log(`${x.out}: ${cut.length} lines of ${x.package}@${x.version} ${x.file}`);
    }
} finally {
    rmSync(scratch, { recursive: true, force: true });
}
