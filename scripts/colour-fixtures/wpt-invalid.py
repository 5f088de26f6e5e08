# The invalid colours of the web-platform-tests' css/css-color/parsing files,
# their loops written out as the files write them, into tests/colour/wpt-invalid.json.
import json
import pathlib
inv = []
# color-invalid.html (commit f6371c625bc6a5c357e68a747a635e5d31f36802), the cases the newer
# files do not supersede.
inv += ["auto", "123", "#12", "#123456789", "rgb", "rgb(1)", "rgb(1,2,3,4,5)", "hsla(1,2,3,4,5)",
        "rgb(10%, 20, 30%)", "rgba(-2, 300, 400%, -0.5)", "hwba(120 30% 50%)", "hwba(120 30% 50% / 0.5)"]
for s in ["lab", "oklab"]:
    inv += [f"{s}(0% 0 0 1)", f"{s}(0% 0 0 10%)", f"{s}(0% 0 0deg)", f"{s}(0% 0% 0deg)", f"{s}(40% 0 0deg)", f"color({s} 20% 0 10 / 50%)"]
for s in ["lch", "oklch"]:
    inv += [f"{s}(20% 10 10deg 10)", f"{s}(20% 10 10deg 10 / 0.5)", f"color({s} 20% 0 10 / 50%)"]
# color-invalid-color-function.html (commit 151b38117b1f9c9b7bd614fa53c395f0873dc3ee).
for s in ["srgb", "srgb-linear", "a98-rgb", "rec2020", "prophoto-rgb", "xyz", "xyz-d50", "xyz-d65"]:
    inv += [f"color({s} 0 0 0 0)", f"color({s} 0deg 0% 0)", f"color({s} 0% 0 0 1)", f"color({s} 0% 0 0 10%)",
            f"color({s} 0% 0 0deg)", f"color({s} 0% 0% 0deg)", f"color({s} 40% 0 0deg)"]
# color-invalid-relative-color.html (commit 67dc2b1b77c32769c16c350aa4c5c75d84332a18), less
# rgba(from …) and hsla(from …), which CSS Color 5 has since made valid.
inv += ["rgb(from rebeccapurple r 10deg 10)", "rgb(from rebeccapurple r 10 10deg)", "rgb(from rebeccapurple 10deg g b)",
        "rgb(from rgb(10%, 20%, 30%, 40%) r 10deg 10)", "rgb(from rebeccapurple red g b)", "rgb(from rebeccapurple l g b)",
        "rgb(from rebeccapurple h g b)", "hsl(from rebeccapurple 10% s l)", "hsl(from rebeccapurple hue s l)",
        "hsl(from rebeccapurple x s l)", "hsl(from rebeccapurple h g b)", "hwb(from rebeccapurple 10% w b)",
        "hwb(from rebeccapurple hue w b)", "hwb(from rebeccapurple x w b)", "hwb(from rebeccapurple h g b)"]
for s in ["lab", "oklab"]:
    inv += [f"{s}(from {s}(.25 20 50) l 10deg 10)", f"{s}(from {s}(.25 20 50) l 10 10deg)", f"{s}(from {s}(.25 20 50) 10deg a b)",
            f"{s}(from {s}(.25 20 50) lightness a b)", f"{s}(from {s}(.25 20 50) x a b)", f"{s}(from {s}(.25 20 50) h g b)"]
for s in ["lch", "oklch"]:
    inv += [f"{s}(from {s}(.70 45 30) l 10deg h)", f"{s}(from {s}(.70 45 30) l c 10%)", f"{s}(from {s}(.70 45 30) 10deg c h)",
            f"{s}(from {s}(.70 45 30) lightness c h)", f"{s}(from {s}(.70 45 30) x c h)", f"{s}(from {s}(.70 45 30) l g b)"]
for s in ["srgb", "srgb-linear", "a98-rgb", "rec2020", "prophoto-rgb", "display-p3"]:
    inv += [f"color(from color({s} 0.7 0.5 0.3) {s} 10deg g b)", f"color(from color({s} 0.7 0.5 0.3) {s} r 10deg b)",
            f"color(from color({s} 0.7 0.5 0.3) {s} r g 10deg)", f"color(from color({s} 0.7 0.5 0.3) {s} r g b / 10deg)",
            f"color(from color({s} 0.7 0.5 0.3) {s} red g b)", f"color(from color({s} 0.7 0.5 0.3) {s} x g b)",
            f"color(from color({s} 0.7 0.5 0.3) {s} l g b)"]
for s in ["xyz", "xyz-d50", "xyz-d65"]:
    inv += [f"color(from color({s} 7 -20.5 100) {s} 10deg y z)", f"color(from color({s} 7 -20.5 100) {s} x 10deg z)",
            f"color(from color({s} 7 -20.5 100) {s} x y 10deg)", f"color(from color({s} 7 -20.5 100) {s} x y z / 10deg)",
            f"color(from color({s} 7 -20.5 100) {s} red y)", f"color(from color({s} 7 -20.5 100) {s} r y z)",
            f"color(from color({s} 7 -20.5 100) {s} l y z)"]
json.dump({"source": "web-platform-tests, css/css-color/parsing: color-invalid.html (f6371c62), "
           "color-invalid-color-function.html (151b3811) and color-invalid-relative-color.html (67dc2b1b), "
           "their loops written out; 3-Clause BSD licence. Each is no colour.",
           "invalid": inv}, open(pathlib.Path(__file__).resolve().parents[2] / 'tests/colour/wpt-invalid.json', 'w'), indent=1)
print(len(inv))
