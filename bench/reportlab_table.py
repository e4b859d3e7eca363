#!/usr/bin/env python3
"""The yardstick a user could write instead of the data-check report: a plain
reportlab canvas script drawing the same table from zep3-report's --data-json.

    bench/reportlab_table.py DATA.json ROWS OUT.pdf

The rows of DBXQuery2 whose hours do not match (OKOK = 0), repeated up to
ROWS listed rows; A4, 5 mm rows, the header on the first page only, the same
green, white and red fills, a frame round every cell, the sums at the end.
Nothing is wrapped or measured: a long name is simply cut at the cell.
"""
import json
import sys

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfgen import canvas

HOURS = ["pwgw", "pcgw", "plgw", "ppgw", "plkgw", "owh", "och", "olh", "oph", "olkh"]
GREEN, RED, SUM = (0, 1, 0), (1, 0, 0), (0xC0 / 255, 0xDC / 255, 0xC0 / 255)


def main():
    data, wanted, out = json.load(open(sys.argv[1])), int(sys.argv[2]), sys.argv[3]
    q = data["aliases"]["DBXQuery2"]
    col = {c: i for i, c in enumerate(q["columns"])}
    listed = [r for r in q["rows"] if r[col["OKOK"]] == 0] or q["rows"]
    rows = [listed[i % len(listed)] for i in range(wanted)]
    c = canvas.Canvas(out, pagesize=A4)
    width, height = A4
    left, top, bottom = 10 * mm, height - 10 * mm, 10 * mm + 5 * mm
    y = top

    def cell(x, w, h, text, fill, align="c", bold=True):
        c.setFillColorRGB(*fill)
        c.rect(x, y - h, w, h, stroke=1, fill=1)
        c.setFillColorRGB(0, 0, 0)
        c.setFont("Helvetica-Bold" if bold else "Helvetica", 8)
        if align == "l":
            c.drawString(x + 0.5 * mm, y - h + 1.5 * mm, text)
        else:
            c.drawCentredString(x + w / 2, y - h + 1.5 * mm, text)

    c.setFont("Helvetica-Bold", 13)
    c.drawCentredString(width / 2, y - 12 * mm, "Błędy w danych realizacji przedmiotów")
    y -= 24 * mm
    for x, w, t in ((0, 8, "Lp"), (8, 56, "Lista przedmiotów z błędami"), (64, 10, "Stopień"), (74, 14, "Wydział")):
        cell(left + x * mm, w * mm, 14 * mm, t, (1, 1, 1))
    for i, t in enumerate(["W", "C", "LB", "P", "LK"] * 2):
        cell(left + (88 + 10 * i) * mm, 10 * mm, 14 * mm, t, (1, 1, 1))
    y -= 14 * mm
    sums = [0.0] * len(HOURS)
    for n, r in enumerate(rows, 1):
        if y - 5 * mm < bottom:
            c.showPage()
            y = top
        cell(left, 8 * mm, 5 * mm, str(n), (1, 1, 1))
        cell(left + 8 * mm, 56 * mm, 5 * mm, str(r[col["nazwa"]])[:40], RED if r[col["OKOK"]] != 1 else GREEN, "l")
        cell(left + 64 * mm, 10 * mm, 5 * mm, str(r[col["stopien"]]), (1, 1, 1))
        cell(left + 74 * mm, 14 * mm, 5 * mm, str(r[col["dlakogo"]]), (1, 1, 1))
        for i, h in enumerate(HOURS):
            v = r[col[h]] or 0
            other = r[col[HOURS[(i + 5) % 10]]] or 0
            sums[i] += v
            cell(left + (88 + 10 * i) * mm, 10 * mm, 5 * mm, "" if r[col[h]] is None else "%g" % v,
                 RED if v != other else GREEN)
        y -= 5 * mm
    if y - 10 * mm < bottom:
        c.showPage()
        y = top
    cell(left, 88 * mm, 5 * mm, "Suma godzin", SUM, "l")
    for i, s in enumerate(sums):
        cell(left + (88 + 10 * i) * mm, 10 * mm, 5 * mm, "%g" % s, SUM)
    y -= 5 * mm
    cell(left, 88 * mm, 5 * mm, "Sumarycznie: plan - osoby", SUM, "l")
    for i in range(10):
        cell(left + (88 + 10 * i) * mm, 10 * mm, 5 * mm, "%g" % (sums[i] - sums[i + 5]) if i < 5 else "", SUM)
    c.showPage()
    c.save()
    print("rows %d" % len(rows))


if __name__ == "__main__":
    main()
