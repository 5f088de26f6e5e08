#!/usr/bin/python3
"""check --format sarif against the SARIF 2.1.0 schema: failing pairs, lines
not checked, a pass with no result, names no UTF-8 can hold, and the pairs a
stylesheet's rules put together (rules None), alone and beside a rules file."""
import json
import os
import subprocess
import sys

import jsonschema

CLI, HERE = os.path.abspath(sys.argv[1]), os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "sarif-schema-2.1.0.json"), encoding="utf-8") as f:
    validator = jsonschema.Draft4Validator(json.load(f))

CASES = {
    "failing and not checked": ("palette.css", "rules-errors.txt"),
    "themes": ("themes.css", "rules-themes.txt"),
    "passing": ("palette.css", "rules-pass.txt"),
    "not UTF-8": ("palette.css", "rules-not-utf8.txt"),
    "discovered pairs": ("sheet.css", None),
    "discovered pairs, none failing": ("sheet-pass.css", None),
    "discovered pairs beside rules": ("sheet.css", "rules-sheet.txt"),
}

failed = 0
for name, (palette, rules) in CASES.items():
    words = ["--discover"] if rules is None else ["--pairs", rules]
    if rules is not None and name.startswith("discovered"):
        words.append("--discover")
    run = subprocess.run([CLI, "check", palette, *words, "--format", "sarif"],
                         cwd=HERE, capture_output=True, timeout=30, check=False)
    log = json.loads(run.stdout)
    errors = sorted(validator.iter_errors(log), key=lambda e: list(e.path))
    results = sum(len(r.get("results", [])) for r in log["runs"])
    if run.returncode not in (0, 1, 2) or errors:
        failed += 1
        print(f"FAIL {name}: exit {run.returncode}", *[f"  {e.message}" for e in errors[:5]],
              sep="\n")
    else:
        print(f"ok {name}: {results} results, exit {run.returncode}")

print(f"{len(CASES) - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
