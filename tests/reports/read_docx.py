# Prints a .docx as python3-docx reads it: page setup in millimetres, paragraph texts and the
# number of page breaks, the paragraphs' styles, centring and runs (text, bold, italic, underline),
# as JSON.
import json
import sys

import docx
import docx.enum.text

document = docx.Document(sys.argv[1])
section = document.sections[0]
mm = lambda length: round(length.mm, 1)
print(json.dumps({
    "page": [mm(section.page_width), mm(section.page_height)],
    "margins": [mm(section.left_margin), mm(section.right_margin),
                mm(section.top_margin), mm(section.bottom_margin)],
    "paragraphs": [p.text for p in document.paragraphs],
    "styles": [p.style.name for p in document.paragraphs],
    "centred": [p.alignment == docx.enum.text.WD_ALIGN_PARAGRAPH.CENTER for p in document.paragraphs],
    "runs": [[[r.text, bool(r.bold), bool(r.italic), bool(r.underline)] for r in p.runs]
             for p in document.paragraphs],
    "breaks": len(document.element.body.findall(".//" + docx.oxml.ns.qn("w:br"))),
}, ensure_ascii=False))
