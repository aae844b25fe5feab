# Prints a .docx as python3-docx reads it: page setup in millimetres, paragraph texts and the
# number of page breaks, as JSON.
import json
import sys

import docx

document = docx.Document(sys.argv[1])
section = document.sections[0]
mm = lambda length: round(length.mm, 1)
print(json.dumps({
    "page": [mm(section.page_width), mm(section.page_height)],
    "margins": [mm(section.left_margin), mm(section.right_margin),
                mm(section.top_margin), mm(section.bottom_margin)],
    "paragraphs": [p.text for p in document.paragraphs],
    "breaks": len(document.element.body.findall(".//" + docx.oxml.ns.qn("w:br"))),
}, ensure_ascii=False))
