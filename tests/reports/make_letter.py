# Writes a merge template the way a word processor would: a styled, centred first paragraph whose
# «Nombre» label is split over two bold runs, a simple MERGEFIELD in italics and a complex one
# underlined.
import sys

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls

document = docx.Document()
first = document.add_paragraph(style="Title")
first.alignment = WD_ALIGN_PARAGRAPH.CENTER
first.add_run("Estimado ")
first.add_run("«Nom").bold = True
first.add_run("bre»").bold = True
first.add_run(":")

second = document.add_paragraph("Su cargo es ")
second._p.append(parse_xml(
    '<w:fldSimple %s w:instr=" MERGEFIELD Cargo \\* MERGEFORMAT ">'
    '<w:r><w:rPr><w:i/></w:rPr><w:t>«Cargo»</w:t></w:r></w:fldSimple>' % nsdecls("w")))
second.add_run(".")

third = document.add_paragraph("Otra vez: ")
for run in ('<w:r %s><w:fldChar w:fldCharType="begin"/></w:r>',
            '<w:r %s><w:instrText xml:space="preserve"> MERGEFIELD  NOMBRE </w:instrText></w:r>',
            '<w:r %s><w:fldChar w:fldCharType="separate"/></w:r>',
            '<w:r %s><w:rPr><w:u w:val="single"/></w:rPr><w:t>«NOMBRE»</w:t></w:r>',
            '<w:r %s><w:fldChar w:fldCharType="end"/></w:r>'):
    third._p.append(parse_xml(run % nsdecls("w")))
document.save(sys.argv[1])
