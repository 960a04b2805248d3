#!/usr/bin/env python3
"""Update from Survey (Quillmap): the open drawing merged with the changed
survey by `quillmap merge`, its artwork warped onto the new shot lines.

Runs `quillmap merge PLOT DRAWING -o TEMP --report TEMP.json` and gives
Inkscape the merged drawing (one undo step), then says the fit and the shots
that found no partner. The plot file is kept on the drawing's root
(data-quillmap-plot), so the next update needs no choosing. Also runs on its
own: python3 quillmap_merge.py --plot=PATH DRAWING.svg > OUT.svg
"""

import json
import os
import shutil
import subprocess
import tempfile

import inkex

PLOT_ATTRIBUTE = "data-quillmap-plot"


def find_quillmap():
    """quillmap on PATH, or in the bin folder of the prefix the extension is installed
    under (PREFIX/share/inkscape/extensions -> PREFIX/bin)."""
    found = shutil.which("quillmap")
    if found:
        return found
    here = os.path.dirname(os.path.abspath(__file__))
    beside = os.path.normpath(os.path.join(here, "..", "..", "..", "bin", "quillmap"))
    if os.access(beside, os.X_OK):
        return beside
    raise inkex.AbortExtension(
        "Quillmap is not installed: no quillmap on PATH nor at " + beside +
        ". Install Quillmap (its package, or cmake --install) and try again.")


def run_quillmap(arguments, names=()):
    """Runs quillmap; its own message becomes the extension's error. names:
    (path, what to call it) pairs for the files the extension made, so that
    no temporary path reaches the surveyor; the answers quillmap gave its
    own questions are left out (nobody could give them here)."""
    try:
        done = subprocess.run([find_quillmap()] + arguments, capture_output=True, text=True, check=False)
    except OSError as error:
        raise inkex.AbortExtension("Quillmap could not be started: " + str(error))
    if done.returncode != 0:
        message = (done.stderr or done.stdout).strip() or "quillmap ended with status " + str(done.returncode)
        for path, name in names:
            message = message.replace(path, name)
        lines = [line for line in message.splitlines() if line.strip() != "quillmap: answered No"]
        raise inkex.AbortExtension("\n".join(lines))
    return done


class UpdateFromSurvey(inkex.EffectExtension):
    def add_arguments(self, pars):
        pars.add_argument("--plot", default="", help="the changed plot file (.plt)")
        pars.add_argument("--match", type=inkex.Boolean, default=True, help="match the drawing's settings first")
        pars.add_argument("--morph_a", type=float, default=1.0)
        pars.add_argument("--morph_b", type=float, default=2.0)
        pars.add_argument("--morph_p", type=float, default=2.0)
        pars.add_argument("--morph_n", type=int, default=4)
        pars.add_argument("--dry_run", type=inkex.Boolean, default=False, help="only show the report")
        pars.add_argument("--other_cave", type=inkex.Boolean, default=False,
                          help="merge a drawing that looks like another cave's")
        pars.add_argument("--warp_layers", default="", help="ids of layers of your own to warp, separated by commas")
        pars.add_argument("--tab", default="")

    def effect(self):
        plot = self.options.plot or self.svg.get(PLOT_ATTRIBUTE, "")
        if not plot:
            raise inkex.AbortExtension("Choose the plot file (.plt) of the changed survey.")
        if not os.path.isfile(plot):
            raise inkex.AbortExtension("The plot file " + plot + " does not exist.")
        with tempfile.TemporaryDirectory(prefix="quillmap-") as work:
            drawing = os.path.join(work, "drawing.svg")
            merged = os.path.join(work, "merged.svg")
            report = os.path.join(work, "report.json")
            with open(drawing, "wb") as out:
                self.document.write(out)
            arguments = ["merge", plot, drawing, "-o", merged, "--report", report, "--morph",
                         "%g,%g,%g,%d" % (self.options.morph_a, self.options.morph_b, self.options.morph_p,
                                          self.options.morph_n)]
            if self.options.match:
                arguments.append("--match")
            if self.options.dry_run:
                arguments.append("--dry-run")
            if self.options.other_cave:
                arguments.append("--other-cave")
            for layer in filter(None, (name.strip() for name in self.options.warp_layers.split(","))):
                arguments += ["--warp-layer", layer]
            if not self.has_reference_data():
                raise inkex.AbortExtension(
                    "This drawing has no Quillmap reference data (the layer w2d_Ref), so the survey cannot be "
                    "placed on it. Add it in Quillmap's window (Merge / Morph page: Load SVG Target, then Yes to "
                    "adding reference data), or run: quillmap repair DRAWING.svg -o FIXED.svg " + plot)
            run_quillmap(arguments, [(drawing, self.drawing_name()), (merged, "the merged drawing"),
                                     (report, "the report")])
            with open(report, encoding="utf-8") as data:
                self.say(json.load(data))
            if self.options.dry_run:
                return  # the drawing stays as it is: Inkscape is given nothing
            with open(merged, "rb") as data:
                self.document = inkex.load_svg(data)
        # The new document's root, not the one it replaced: the plot is saved with it.
        self.svg = self.document.getroot()
        self.svg.set(PLOT_ATTRIBUTE, os.path.abspath(plot))

    def has_reference_data(self):
        return any(group.get("id") == "w2d_Ref" for group in self.svg.iter("{http://www.w3.org/2000/svg}g"))

    def drawing_name(self):
        path = os.environ.get("DOCUMENT_PATH", "")
        return os.path.basename(path) if path else "the drawing"

    @staticmethod
    def say(report):
        """The report in one short line: Inkscape shows whatever an effect
        says under a warning, so it says little (the whole report is in
        quillmap merge --report)."""
        parts = ["Quillmap: %s line pairs" % report.get("pairs", 0)]
        fit = report.get("fit") or {}
        if fit:
            parts.append("fit median %.2f pt, 95%% %.2f pt, largest %.2f pt" % (
                fit.get("median_pt", 0), fit.get("p95_pt", 0), fit.get("max_pt", 0)))
        for key, caption in (("targetUnpaired", "drawing shots not in the survey"),
                             ("sourceUnpaired", "new survey shots")):
            shots = report.get(key) or []
            if shots:
                parts.append("%d %s" % (len(shots), caption))
        unwarped = report.get("unwarpedLayers") or []
        if unwarped:
            parts.append("not warped: " + ", ".join(
                "%s (%s)" % (layer.get("label") or layer.get("id"), layer.get("id")) for layer in unwarped))
        if report.get("rescued"):
            parts.append("%d elements drawn in the survey's layers kept in \"Rescued drawing\"" % report["rescued"])
        inkex.errormsg("; ".join(parts))


if __name__ == "__main__":
    UpdateFromSurvey().run()
