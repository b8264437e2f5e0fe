#!/usr/bin/env python3
"""tools/check-layers.py on a small tree of its own: an include that goes up the folders of a
layer, or into a layer it may not use, is refused in every spelling that would compile."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers.py")

OPTIONS = """set(KV_LAYERS model app)
set(KV_LAYER_USES_model "")
set(KV_LAYER_USES_app model)
set(KV_LAYER_FOLDERS_app shell commands)
"""

# The headers of the tree; each case adds one file with one include.
HEADERS = ("src/app/shell/mainformunit.h", "src/app/commands/command.h", "src/model/part.h")

# (the including file, its include, refused)
CASES = [
    ("src/app/commands/a.cpp", '#include "app/shell/mainformunit.h"', True),
    ("src/app/commands/a.cpp", "#include <app/shell/mainformunit.h>", True),
    ("src/app/commands/a.cpp", '#include "../shell/mainformunit.h"', True),
    ("src/app/commands/a.cpp", '#include "../../app/shell/mainformunit.h"', True),
    ("src/app/commands/a.cpp", "  #  include <app/shell/mainformunit.h>", True),
    ("tests/app/commands/a_test.cpp", '#include "../../../src/app/shell/mainformunit.h"', True),
    ("tests/app/commands/a_test.cpp", "#include <app/shell/mainformunit.h>", True),
    ("src/model/a.cpp", '#include "app/commands/command.h"', True),
    ("src/model/a.cpp", "#include <app/commands/command.h>", True),
    ("src/model/a.cpp", '#include "../app/commands/command.h"', True),
    ("src/app/shell/a.cpp", '#include "../commands/command.h"', False),
    ("src/app/shell/a.cpp", "#include <app/commands/command.h>", False),
    ("src/app/commands/a.cpp", '#include "command.h"', False),
    ("src/app/commands/a.cpp", "#include <model/part.h>", False),
    ("src/app/commands/a.cpp", '#include "../../model/part.h"', False),
    ("src/app/commands/a.cpp", "#include <QWidget>", False),
    ("src/model/a.cpp", '#include "part.h"', False),
]


class CheckLayers(unittest.TestCase):
    def run_on(self, path, include):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "tools"))
            shutil.copy(TOOL, os.path.join(root, "tools", "check-layers.py"))
            os.makedirs(os.path.join(root, "cmake"))
            with open(os.path.join(root, "cmake", "KvOptions.cmake"), "w") as f:
                f.write(OPTIONS)
            for header in HEADERS:
                os.makedirs(os.path.dirname(os.path.join(root, header)), exist_ok=True)
                open(os.path.join(root, header), "w").close()
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write("// one include\n\n" + include + "\n")
            return subprocess.run([sys.executable, os.path.join(root, "tools", "check-layers.py")],
                                  capture_output=True, text=True)

    def test_every_spelling_of_an_include_is_checked(self):
        for path, include, refused in CASES:
            with self.subTest(path=path, include=include):
                done = self.run_on(path, include)
                self.assertEqual(done.returncode != 0, refused, done.stderr)
                if refused:
                    # The refusal names the file and the include's own line.
                    self.assertIn(f"{path}:3: {include.strip()}", done.stderr)


if __name__ == "__main__":
    unittest.main()
