#!/usr/bin/env python3
"""Deals the sources of one target into unity groups that share no file-scope name.

Usage: unity-groups.py <group prefix> <most files a group> <source>...
Prints one line per source: "<group>\t<source>".

A source's own names are those it defines at column 0 without a qualifier, as clang-format lays them
out (functions, variables, types, aliases, macros, enumerators), less those the project headers it
includes declare; its visible names are those of these headers, followed through their own includes.
Two sources share a group only where neither's own names meet the other's own or visible names, and
no header of one holds an enumerator, macro, variable or defined type or function that a header of
the other holds too:
so helpers of one name in two files, or a helper named as a function another file's headers declare,
never meet in one translation unit. A source that uses a Qt keyword as an identifier (slots,
signals, emit...) without including Qt, or says "#undef", goes alone. A "using namespace X" at file
scope needs nothing more (the names it brings in are visible names of the group), but such a source
is dealt last in its group so that the directive reaches as few files after it as it can.
"""
import os
import re
import sys

QT_KEYWORDS = re.compile(r"\b(slots|signals|emit|foreach|forever)\b")
QT_INCLUDE = re.compile(r'^#\s*include\s*[<"]Q', re.M)
INCLUDE = re.compile(r'^#\s*include\s*"([^"]+\.(?:h|hpp|inc))"', re.M)
USING_NAMESPACE = re.compile(r"^using\s+namespace\s+([\w:]+)\s*;")
MACRO = re.compile(r"^#\s*define\s+(\w+)")
TYPE = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)\s*(?:final\s*)?[:{;]")
ALIAS = re.compile(r"^(?:using\s+(\w+)\s*=|typedef\b.*?(\w+)\s*;)")
# A function: a name right before "(" that no "::" qualifies, on a line that starts a declaration.
FUNCTION = re.compile(r"^(?!return\b|namespace\b|if\b|for\b|while\b|switch\b|else\b|do\b|case\b|default\b|"
                      r"public\b|private\b|protected\b|TEST\w*\b|INSTANTIATE\w*\b|Q_\w+\b)"
                      r"[A-Za-z_][\w:<>,\s\*&]*?[\s\*&](\w+)\s*\(")
# A variable: a name before "=", "{", "[" or ";" on a declaration line.
VARIABLE = re.compile(r"^(?:static\s+|constexpr\s+|const\s+|inline\s+|thread_local\s+)*"
                      r"(?!return\b|namespace\b|using\b|typedef\b|friend\b|TEST\w*\b)"
                      r"[A-Za-z_][\w:<>,\*&]*(?:\s+const)?(?:\s*[\*&]+\s*|\s+)(?:const\s+)?(\w+)\s*"
                      r"(?:\[[^\]]*\]\s*)*(?:=|\{|;)")
# An unscoped enum at file or namespace scope (column 0): its enumerators are file-scope names.
ENUM_OPEN = re.compile(r"^(?:typedef\s+)?enum\b(?!\s+(?:class|struct)\b)[^;{]*\{")
ENUMERATOR = re.compile(r"^\s*([A-Za-z_]\w*)\s*(?:=[^,]*)?,?\s*$")
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE_ROOTS = [os.path.join(ROOT, "Programma"), os.path.join(ROOT, "tests")]


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    # String literals may hold anything; an include keeps its name.
    return re.sub(r'(?<!include )"(?:\\.|[^"\\\n])*"', '""', text)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return strip_comments(f.read())
    except OSError:
        return None


def scan(text):
    """The names a text defines at file scope, those of them no two headers may both hold
    (enumerators, macros, variables, types and functions with their bodies), and whether it says
    using namespace."""
    names, strict, using = set(), set(), False
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        opened = ENUM_OPEN.search(line)
        if opened:
            # Its enumerators, on the enum's line or one a line below it.
            body = line[opened.end():]
            while "}" not in body and i < len(lines):
                body += "\n" + lines[i]
                i += 1
            for part in body.split("}")[0].replace("\n", ",").split(","):
                m = ENUMERATOR.match(part)
                if m:
                    names.add(m.group(1))
                    strict.add(m.group(1))
        if not line or line[0].isspace() or line[0] in "}{)":
            continue
        m = USING_NAMESPACE.match(line)
        if m:
            using = True
            continue
        # Types and functions count where the line defines them (a body opens on it).
        for pattern, is_strict in ((MACRO, True), (TYPE, "{" in line), (ALIAS, False), (FUNCTION, "{" in line),
                                   (VARIABLE, True)):
            m = pattern.match(line)
            if m:
                name = next(g for g in m.groups() if g)
                names.add(name)
                if is_strict:
                    strict.add(name)
                break
    return names, strict, using


def resolve(include, folder):
    for base in [folder] + INCLUDE_ROOTS:
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(candidate):
            return candidate
    return None


HEADERS = {}  # header -> (names, strict names, its project includes)


def header(path):
    if path not in HEADERS:
        text = read(path) or ""
        names, strict, _ = scan(text)
        folder = os.path.dirname(path)
        includes = [h for h in (resolve(i, folder) for i in INCLUDE.findall(text)) if h]
        HEADERS[path] = (names, strict, includes)
    return HEADERS[path]


def closure(includes):
    seen, stack = set(), list(includes)
    while stack:
        h = stack.pop()
        if h not in seen:
            seen.add(h)
            stack.extend(header(h)[2])
    return seen


def source(path):
    """A source's own names, visible names, headers, whether it goes alone, whether it says using."""
    text = read(path)
    if text is None:
        return set(), set(), set(), True, False
    names, _, using = scan(text)
    folder = os.path.dirname(path)
    headers = closure(h for h in (resolve(i, folder) for i in INCLUDE.findall(text)) if h)
    visible = set().union(*(header(h)[0] for h in headers)) if headers else set()
    alone = "#undef" in text or (QT_KEYWORDS.search(text) is not None and not QT_INCLUDE.search(text))
    return names - visible, visible, headers, alone, using


def clashing_headers(headers):
    """For each header, the others that declare one of its enumerators, macros or variables."""
    owners = {}
    for h in headers:
        for name in header(h)[1]:
            owners.setdefault(name, set()).add(h)
    clashes = {h: set() for h in headers}
    for hs in owners.values():
        if len(hs) > 1:
            for h in hs:
                clashes[h] |= hs - {h}
    return clashes


class Group:
    def __init__(self):
        self.own, self.visible, self.headers, self.forbidden = set(), set(), set(), set()
        self.files, self.using = [], False

    def takes(self, most, own, visible, headers, forbidden, using):
        return (len(self.files) < most and not own & (self.own | self.visible) and not visible & self.own
                and not forbidden & self.headers and not headers & self.forbidden)

    def add(self, path, own, visible, headers, forbidden, using):
        self.own |= own
        self.visible |= visible
        self.headers |= headers
        self.forbidden |= forbidden
        self.files.append((using, path))
        self.using = self.using or using


def main():
    prefix, most, sources = sys.argv[1], int(sys.argv[2]), sorted(sys.argv[3:])
    scanned = [(path,) + source(path) for path in sources]
    clashes = clashing_headers(set().union(*(entry[3] for entry in scanned)) if scanned else set())
    groups, lone = [], 0
    for path, own, visible, headers, alone, using in scanned:
        if alone:
            print(f"{prefix}_alone{lone}\t{path}")
            lone += 1
            continue
        forbidden = set().union(*(clashes[h] for h in headers)) if headers else set()
        group = next((g for g in groups if g.takes(most, own, visible, headers, forbidden, using)), None)
        if group is None:
            group = Group()
            groups.append(group)
        group.add(path, own, visible, headers, forbidden, using)
    for index, group in enumerate(groups):
        # A source with a using-directive goes last: the directive then reaches no file after it.
        for _, path in sorted(group.files, key=lambda entry: entry[0]):
            print(f"{prefix}{index}\t{path}")


if __name__ == "__main__":
    main()
