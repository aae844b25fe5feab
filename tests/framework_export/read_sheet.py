# Prints the first sheet of an .xlsx workbook as JSON: each cell's value, type, date flag,
# number format and boldness, the frozen pane, the autofilter and the column widths.
import json
import sys

import openpyxl

sheet = openpyxl.load_workbook(sys.argv[1]).active
rows = []
for row in sheet.iter_rows():
    rows.append([{
        "value": cell.value.isoformat() if hasattr(cell.value, "isoformat") else cell.value,
        "type": cell.data_type,
        "date": cell.is_date,
        "format": cell.number_format,
        "bold": bool(cell.font.b),
    } for cell in row])
print(json.dumps({
    "rows": rows,
    "freeze": sheet.freeze_panes,
    "filter": sheet.auto_filter.ref,
    "widths": {key: dim.width for key, dim in sheet.column_dimensions.items()},
}))
