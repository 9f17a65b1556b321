"""Builds the game's TrueType font: a subset of M+ 1 Regular with the glyphs the
labels show (printable ASCII and the seconds sign), outlines converted from
cubic (CFF) to quadratic (glyf) curves so the file is a real TrueType font.
The figures are narrowed (outlines and advances) so that a run's time of
9999.99 s fits the game's score frame, whose width the screen layout fixes.

Run with Debian's python3 (it has fontTools): /usr/bin/python3 font.py OUT.ttf
"""
import sys

from fontTools import subset
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

SOURCE = "/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf"
TEXT = "".join(chr(c) for c in range(0x20, 0x7F)) + "秒"
# Error allowed when approximating cubic curves by quadratic ones, in font units
# (the em is 1000): well below a pixel at any size the game draws.
MAX_ERR = 1.0
# Width of the figures against M+ 1's own (its figures are tabular, 633 units).
FIGURE_WIDTH = 0.9
# Fixed so that rebuilding gives the same bytes (seconds since 1904-01-01).
TIMESTAMP = 3786912000


def subset_font(font):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=TEXT)
    subsetter.subset(font)


def cff_to_glyf(font):
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, MAX_ERR, reverse_direction=True))
        glyphs[name] = pen.glyph()

    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    font["loca"] = newTable("loca")

    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    maxp.maxComponentDepth = 0

    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order

    font["head"].indexToLocFormat = 0
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\x00\x01\x00\x00"


def narrow_figures(font):
    """Scales the figures 0 to 9 and their advances horizontally, so each keeps
    its place in its narrower advance."""
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    cmap = font.getBestCmap()
    for ch in "0123456789":
        name = cmap[ord(ch)]
        advance, _ = hmtx[name]
        glyph = glyf[name]
        glyph.coordinates.transform(((FIGURE_WIDTH, 0), (0, 1)))
        glyph.coordinates.toInt()
        glyph.recalcBounds(glyf)
        hmtx[name] = (round(advance * FIGURE_WIDTH), glyph.xMin)
    font["hhea"].advanceWidthMax = max(width for width, _ in hmtx.metrics.values())


def main(out_path):
    font = TTFont(SOURCE)
    subset_font(font)
    cff_to_glyf(font)
    narrow_figures(font)
    head = font["head"]
    head.created = TIMESTAMP
    head.modified = TIMESTAMP
    font.recalcTimestamp = False
    font.save(out_path)

    check = TTFont(out_path)
    cmap = check.getBestCmap()
    missing = [ch for ch in TEXT if ord(ch) not in cmap]
    if missing or "glyf" not in check:
        sys.exit("font: missing glyphs %r" % missing)


if __name__ == "__main__":
    main(sys.argv[1])
