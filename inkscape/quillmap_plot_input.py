#!/usr/bin/env python3
"""Cave survey plot files opened in Inkscape: `quillmap export` draws the
plot as Quillmap's layered drawing (with the window's saved defaults, and
what the import dialog chose over them), and Inkscape opens that."""

import os
import shutil

import inkex
from quillmap_merge import run_quillmap


class PlotInput(inkex.CallExtension):
    input_ext = "plt"
    output_ext = "svg"

    def add_arguments(self, pars):
        pars.add_argument("--view", default="")
        pars.add_argument("--ratio", type=float, default=0.0)
        pars.add_argument("--paper", default="")
        pars.add_argument("--orientation", default="")

    def call(self, input_file, output_file):
        # quillmap tells a plot file by its extension: a copy, never the
        # surveyor's file, takes one.
        if not input_file.lower().endswith((".plt", ".plf")):
            named = os.path.join(os.path.dirname(output_file), "plot.plt")
            shutil.copyfile(input_file, named)
            input_file = named
        arguments = ["export", input_file, "-o", output_file, "--overwrite", "--user-defaults"]
        if self.options.view:
            arguments += ["--view", self.options.view]
        if self.options.ratio > 0:
            arguments += ["--ratio", "%g" % self.options.ratio]
        if self.options.paper:
            arguments += ["--paper", self.options.paper]
        if self.options.orientation:
            arguments.append("--" + self.options.orientation)
        run_quillmap(arguments)
        # The drawing is ISO-8859-1, as the export writes it: read as bytes.
        with open(output_file, "rb") as data:
            return inkex.load_svg(data)


if __name__ == "__main__":
    PlotInput().run()
