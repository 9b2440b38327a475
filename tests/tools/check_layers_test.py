#!/usr/bin/env python3
"""tools/check-layers on scratch copies of the tree: clean as it is, and failing with the right line
for each injected violation."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
CHECKER = os.path.join(ROOT, "tools", "check-layers")

# (file to change, line to add, or (old, new) to replace in it; text the checker must print)
CASES = [
    ("Programma/drawing/model/CadEntity.h", "#include <QtWidgets/QWidget>",
     "needs Qt6::Widgets, outside the link closure of drawing/model/"),
    ("Programma/drawing/model/CadEntity.h", '#include "app/MainFrame.h"',
     "is from app/, outside the link closure of drawing/model/"),
    ("Programma/drawing/model/RBKCurves.cpp", '#include "ui/ComboBoxSuper.h"',
     "is from ui/, outside the link closure of drawing/model/"),
    ("Programma/mesh/Triangle3D.h", "#include <QString>", "is a Qt header; mesh/ uses no Qt"),
    ("Programma/kernel/GkEdge.h", "#include <QtCore/QString>", "the kernel includes <QtCore/QString>"),
    ("Programma/kernel/GkEdge.h", '#include "platform/BinaryStream.h"', 'the kernel includes "platform/BinaryStream.h"'),
    ("Programma/kernel/GkEdge.h", "#include <geos_c.h>", "not a standard header"),
    ("tests/kernel/LineTest.cpp", '#include "drawing/model/CadEntity.h"',
     "is from drawing/model/, outside the link closure of kernel/"),
    ("Programma/drawing/tables/CMakeLists.txt", ("LINKS qm_shell", "LINKS qm_shell Qt6::Widgets"),
     "Qt Widgets in the link closure of qm_drawing_tables"),
    ("Programma/drawing/tables/CMakeLists.txt", ("LINKS qm_shell", "LINKS qm_shell qm_ui"),
     "Qt Widgets in the link closure of qm_drawing_tables"),
    # Paths are normalised before they are mapped to a folder, and ".." is refused in the sources.
    ("Programma/drawing/model/CadEntity.h", '#include "../../project/SettingsLimits.h"',
     'is from project/, outside the link closure of drawing/model/'),
    ("Programma/drawing/model/CadEntity.h", '#include "../../project/SettingsLimits.h"', 'climbs with ".."'),
    ("Programma/kernel/GkEdge.h", '#include "kernel/../shell/SortedArrays.h"',
     'the kernel includes "kernel/../shell/SortedArrays.h"'),
    # Links follow the floor order of Programma/CMakeLists.txt: no upward link, so no cycle.
    ("Programma/drawing/model/CMakeLists.txt", ("LINKS Qt6::Core", "LINKS qm_documents Qt6::Core"),
     "qm_drawing_model links qm_documents, which is not on a floor below it"),
    # Flags count wherever they stand.
    ("Programma/documents/dxf/CMakeLists.txt",
     ("qm_library(documents/dxf TEST_GUI_MAIN LINKS qm_platform Qt6::Gui TEST_LINKS qm_platform Qt6::Gui)",
      "qm_library(documents/dxf LINKS qm_platform Qt6::Gui TEST_LINKS qm_platform Qt6::Gui TEST_QT_MAIN)"),
     "Qt Widgets in the link closure of test_documents_dxf"),
    # Project headers are included in quotes from the source root, never in angle brackets, where the
    # folder checks above would not see them.
    ("Programma/drawing/model/CadEntity.h", "#include <project/SettingsLimits.h>",
     "<project/SettingsLimits.h> is a header of the project"),
    ("Programma/kernel/GkEdge.h", "#include <kernel/GkLine.h>", "<kernel/GkLine.h> is a header of the project"),
    ("tests/kernel/LineTest.cpp", "#include <support/PrecisionScope.h>",
     "<support/PrecisionScope.h> is a header of the project"),
    # Tests share fixtures through tests/support/ only.
    ("tests/kernel/LineTest.cpp", '#include "mesh/RandomSolids.h"',
     'is a header of tests/mesh/; shared fixtures live in tests/support/'),
]


def floor_table():
    """--floors prints a row for every library, bottom first."""
    p = subprocess.run([sys.executable, CHECKER, "--floors", ROOT], capture_output=True, text=True)
    rows = [line.split() for line in p.stdout.splitlines()[1:]]
    names = [r[1] for r in rows]
    if p.returncode != 0 or not names or names[0] != "qm_kernel" or names[-1] != "qm_app":
        return f"--floors: exit {p.returncode}\n{p.stdout}{p.stderr}"
    return None


def copy_tree(dst):
    for part in ("Programma", "tests", "tools"):
        shutil.copytree(os.path.join(ROOT, part), os.path.join(dst, part),
                        ignore=shutil.ignore_patterns("data", "*.o"))


def run(tree):
    p = subprocess.run([sys.executable, os.path.join(tree, "tools", "check-layers"), tree],
                       capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def main():
    failures = []
    problem = floor_table()
    if problem:
        failures.append(problem)
    with tempfile.TemporaryDirectory() as scratch:
        clean = os.path.join(scratch, "clean")
        copy_tree(clean)
        code, out = run(clean)
        if code != 0:
            failures.append(f"the tree as it is: exit {code}\n{out}")
        for i, (rel, change, expected) in enumerate(CASES):
            tree = os.path.join(scratch, f"case{i}")
            shutil.copytree(clean, tree)
            path = os.path.join(tree, rel)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if isinstance(change, tuple):
                if change[0] not in text:
                    failures.append(f"case {i}: '{change[0]}' is not in {rel}")
                    continue
                text = text.replace(change[0], change[1], 1)
            else:
                text += "\n" + change + "\n"
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            code, out = run(tree)
            if code != 1 or expected not in out:
                failures.append(f"case {i} ({rel}: {change}): exit {code}, expected '{expected}' in:\n{out}")
    for f in failures:
        print("FAIL " + f)
    print(f"{len(CASES) + 2 - len(failures)} of {len(CASES) + 2} checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
