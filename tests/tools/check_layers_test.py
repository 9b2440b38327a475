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
    ("Programma/cad/model/CadEntity.h", "#include <QtWidgets/QWidget>",
     "needs Qt6::Widgets, outside the link closure of cad/model/"),
    ("Programma/cad/model/CadEntity.h", '#include "shell/gui/MainFrame.h"',
     "is from shell/gui/, outside the link closure of cad/model/"),
    ("Programma/cad/model/RBKCurves.cpp", '#include "ui/ComboBoxSuper.h"',
     "is from ui/, outside the link closure of cad/model/"),
    ("Programma/mesh/Triangle3D.h", "#include <QString>", "is a Qt header; mesh/ uses no Qt"),
    ("Programma/kernel/GkEdge.h", "#include <QtCore/QString>", "the kernel includes <QtCore/QString>"),
    ("Programma/kernel/GkEdge.h", '#include "platform/BinaryStream.h"', 'the kernel includes "platform/BinaryStream.h"'),
    ("Programma/kernel/GkEdge.h", "#include <geos_c.h>", "not a standard header"),
    ("tests/kernel/LineTest.cpp", '#include "cad/model/CadEntity.h"',
     "is from cad/model/, outside the link closure of kernel/"),
    ("Programma/cad/tables/CMakeLists.txt", ("LINKS qm_shell", "LINKS qm_shell Qt6::Widgets"),
     "Qt Widgets in the link closure of qm_cad_tables"),
    ("Programma/cad/tables/CMakeLists.txt", ("LINKS qm_shell", "LINKS qm_shell qm_ui"),
     "Qt Widgets in the link closure of qm_cad_tables"),
]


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
    print(f"{len(CASES) + 1 - len(failures)} of {len(CASES) + 1} checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
