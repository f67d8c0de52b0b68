#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/check-include-loops on small trees: each loop named, a tree without one passes.

Usage: check_include_loops_test.py SCRIPT
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None


def run_on(files):
    """Runs the script on a tree of `files` ({path: [included paths]}); its exit code and output."""
    with tempfile.TemporaryDirectory(prefix="stepatt-include-loops-") as root:
        for name, includes in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            lines = ["// SPDX-License-Identifier: GPL-3.0-or-later"]
            lines += [f'#include "{included}"' for included in includes]
            lines += ["#include <vector>"]
            path.write_text("\n".join(lines) + "\n", encoding="utf-8")
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True,
                              check=False)
        return done.returncode, done.stdout


class CheckIncludeLoops(unittest.TestCase):
    def test_a_tree_without_loops_passes(self):
        code, output = run_on({
            "calc/a.h": ["calc/b.h"],
            "calc/a.cpp": ["calc/a.h", "calc/c.h"],
            "calc/b.h": [],
            "calc/b.cpp": ["calc/b.h", "calc/c.h"],
            "calc/c.h": [],
            "ui/w.cpp": ["ui/w.h", "calc/a.h"],
            "ui/w.h": ["calc/a.h"],
        })
        self.assertEqual(code, 0, output)
        self.assertIn("no include loop among 4 modules", output)

    def test_names_each_loop(self):
        code, output = run_on({
            # A pair whose header and source include each other's files.
            "calc/a.h": [],
            "calc/a.cpp": ["calc/a.h", "calc/b.h"],
            "calc/b.h": [],
            "calc/b.cpp": ["calc/b.h", "calc/a.h"],
            # Three modules in a ring, one included by its folder's relative name.
            "ui/x.cpp": ["ui/x.h", "ui/y.h"],
            "ui/x.h": [],
            "ui/y.cpp": ["z.h"],
            "ui/y.h": [],
            "ui/z.h": ["ui/x.h"],
            # Outside the loops: includes a module of one, a system header, a missing file.
            "tools/t.cpp": ["calc/a.h", "missing.h"],
        })
        self.assertEqual(code, 1, output)
        self.assertIn("include loop: calc/a <-> calc/b", output)
        self.assertIn("include loop of 3 modules (ui/x, ui/y, ui/z): ui/x -> ui/y -> ui/z -> ui/x",
                      output)
        self.assertIn("2 include loop(s)", output)
        self.assertNotIn("tools/t", output)

    def test_only_the_product_folders_are_looked_at(self):
        code, output = run_on({
            "tests/a.cpp": ["tests/b.h"],
            "tests/b.h": ["tests/a.cpp"],
            "app/main.cpp": [],
        })
        self.assertEqual(code, 0, output)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
