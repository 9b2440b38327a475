"""Counts and extents of DXF files as python3-ezdxf reads them, for the DXF library tests.

Usage: dxf_oracle.py [--ours] FILE...   One block of lines per file:
  FILE<TAB>READ                          when the file could be read, then
  FILE<TAB>COUNT<TAB>KIND<TAB>n          for each of the fifteen entity kinds found
  FILE<TAB>EXT<TAB>GROUP<TAB>minx<TAB>miny<TAB>maxx<TAB>maxy   for LINE, CIRCLE, ARC, POLYLINE
  FILE<TAB>ERROR<TAB>text                when the file cannot be read
Entities are those of every block and layout; the same lines with LCOUNT and LEXT cover the model and
paper space layouts alone. --ours reads files of the R12 layout that our writer makes (see without_splines). Points are in world coordinates; circles and arcs
count their centre plus and minus the radius; POLYLINE covers POLYLINE, LWPOLYLINE and 3DFACE.
"""
import sys

KINDS = ("LINE", "POINT", "CIRCLE", "ELLIPSE", "TEXT", "MTEXT", "ARC", "SOLID", "INSERT", "POLYLINE",
         "LWPOLYLINE", "3DFACE", "SPLINE", "LEADER", "DIMENSION")


def points(e):
    """World points that bound an entity of a measured group, with the group name."""
    kind = e.dxftype()
    if kind == "LINE":
        return "LINE", [e.dxf.start, e.dxf.end]
    if kind in ("CIRCLE", "ARC"):
        c = e.ocs().to_wcs(e.dxf.center)
        r = e.dxf.radius
        return kind, [(c[0] - r, c[1] - r), (c[0] + r, c[1] + r)]
    if kind == "LWPOLYLINE":
        ocs = e.ocs()
        return "POLYLINE", [ocs.to_wcs((x, y, e.dxf.elevation)) for x, y in e.vertices()]
    if kind == "POLYLINE":
        ocs = e.ocs()
        # Spline frame points (16) and polyface faces (128) are no vertices of the outline.
        kept = [v.dxf.location for v in e.vertices if v.dxf.flags not in (16, 128)]
        return "POLYLINE", [ocs.to_wcs(p) for p in kept] if e.get_mode() == "AcDb2dPolyline" else kept
    if kind == "3DFACE":
        return "POLYLINE", [e.dxf.get(n) for n in ("vtx0", "vtx1", "vtx2", "vtx3") if e.dxf.hasattr(n)]
    return None, []


def outlines(e):
    """How many entities the library keeps for one: a polyface mesh is one outline per face, an M x N
    polygon mesh its M rows and N columns (of its smoothed surface when it has one)."""
    if e.dxftype() != "POLYLINE":
        return 1
    mode = e.get_mode()
    if mode == "AcDbPolyFaceMesh":
        return sum(1 for v in e.vertices if v.dxf.flags == 128 and
                   sum(1 for n in ("vtx0", "vtx1", "vtx2", "vtx3") if v.dxf.get(n, 0)) >= 2)
    if mode == "AcDbPolygonMesh":
        if e.dxf.flags & 4:  # smoothed: the surface of the smoothing densities
            m, n = e.dxf.m_smooth_density, e.dxf.n_smooth_density
        else:
            m, n = e.dxf.m_count, e.dxf.n_count
        return (m if n >= 2 else 0) + (n if m >= 2 else 0)
    return 1


def facts(path, layouts, label):
    """Prints the counts and boxes of the entities of the given layouts, tagged with label."""
    counts = {}
    boxes = {}
    for layout in layouts:
        for e in layout:
            kind = e.dxftype()
            if kind not in KINDS:
                continue
            counts[kind] = counts.get(kind, 0) + outlines(e)
            group, pts = points(e)
            for p in pts:
                box = boxes.setdefault(group, [p[0], p[1], p[0], p[1]])
                box[0], box[1] = min(box[0], p[0]), min(box[1], p[1])
                box[2], box[3] = max(box[2], p[0]), max(box[3], p[1])
    for kind, n in sorted(counts.items()):
        print(f"{path}\t{label}COUNT\t{kind}\t{n}")
    for group, b in sorted(boxes.items()):
        print(f"{path}\t{label}EXT\t{group}\t" + "\t".join(repr(float(v)) for v in b))


def without_splines(path):
    """The file's bytes without its SPLINE entities, which the peer refuses in files without a version
    (those of the R12 layout), and how many there were."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    out, skipping, splines = [], False, 0
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1]
        if code == b"0":
            skipping = value == b"SPLINE"
            splines += skipping
        if not skipping:
            out += [lines[i], lines[i + 1]]
    return b"\r\n".join(out) + b"\r\n", splines


def main(args):
    import io
    from ezdxf import recover
    ours = args[:1] == ["--ours"]
    for path in args[1:] if ours else args:
        try:
            if ours:
                data, splines = without_splines(path)
                doc, _ = recover.read(io.BytesIO(data))
                if splines:
                    print(f"{path}\tCOUNT\tSPLINE\t{splines}")
            else:
                doc, _ = recover.readfile(path)
        except Exception as err:  # the peer refuses the file
            print(f"{path}\tERROR\t{type(err).__name__}")
            continue
        print(f"{path}\tREAD")
        facts(path, doc.blocks, "")
        facts(path, doc.layouts, "L")


if __name__ == "__main__":
    main(sys.argv[1:])
