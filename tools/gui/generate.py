#!/usr/bin/env python3
"""Writes the GUI description resources and the id tables of the text lookups from the
lists beside this script, so that the menus, the tables and the translations cannot drift
apart.

    tools/gui/generate.py            write resources/xml/*.xml and textidtables.cpp
    tools/gui/generate.py --check    exit 1 when a written file is out of date
    tools/gui/generate.py --draft    add an English text for every id that has none to
                                     the English translation file (review them by hand)
"""

import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
GUI_XML = ROOT / "resources/xml/gui_common.xml"
COLOR_XML = ROOT / "resources/xml/color_table.xml"
TABLES_CPP = ROOT / "src/foundation/qtsupport/textidtables.cpp"
ENGLISH_TS = ROOT / "resources/translations/kv6qt_en_US.ts"

SEPARATOR = "\u2014"


def data_lines(name):
    for line in (HERE / name).read_text(encoding="utf-8").splitlines():
        yield line


# ---- id lists ---------------------------------------------------------------------------

def read_ids(name):
    """[(group, id)] in file order."""
    rows, group = [], ""
    for line in data_lines(name):
        if line.startswith("# "):
            group = line[2:].strip()
        elif line.strip() and not line.startswith("#"):
            rows.append((group, line.strip()))
    return rows


def text_context(group):
    if group == "Web page addresses":
        return "URL"
    if group.startswith("Message names"):
        return "Message"
    if group == "The language marker":
        return "Commands"
    return "UI"


# ---- menus ------------------------------------------------------------------------------

def split_top(text, sep=";"):
    """Splits at sep outside braces and brackets."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "{[":
            depth += 1
        elif ch in "}]":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def parse_entry(text):
    """One entry of the notation into an attribute dict with "children"."""
    item = {"attrs": {}, "children": []}
    body = None
    if text.endswith("}"):
        brace = text.index("{")
        body = text[brace + 1:-1].strip()
        text = text[:brace].strip()
    marks = []
    m = re.search(r"\[([^\]]*)\]\s*$", text)
    if m:
        marks = [x.strip() for x in m.group(1).split(",")]
        text = text[:m.start()].strip()
    name = None
    m = re.search(r"\(Name ([^)]*)\)\s*$", text)
    if m:
        name = m.group(1)
        text = text[:m.start()].strip()
    a = item["attrs"]
    if text == SEPARATOR:
        a["Name"] = "-"
    elif text.startswith("Command "):
        a["Command"] = text[len("Command "):]
    elif body is not None:
        a["Name"] = text
    else:
        if name is not None:
            a["Name"] = name
        a["Command"] = text
    for mark in marks:
        if mark == "dialog":
            a["OpenDlg"] = "1"
        elif mark == "check":
            a["Type"] = "1"
        elif mark == "mac-hide":
            a["MacHide"] = "1"
        elif mark == "win-hide":
            a["WinHide"] = "1"
        elif mark == "debug":
            a["Debug"] = "1"
        elif mark.startswith("MacAccel "):
            a["MacAccel"] = mark[len("MacAccel "):]
        elif mark.startswith("Tag "):
            a["Tag"] = mark[len("Tag "):]
        else:
            raise SystemExit("unknown mark: " + mark)
    if body is not None and body != "empty":
        item["children"] = [parse_entry(e) for e in split_top(body)]
    return item


def table_rows(lines):
    for line in lines:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if cells and cells[0] not in ("ID", "Name") and not set(cells[0]) <= set("-"):
            yield cells


def read_gui():
    sections = {"Menu categories": [], "Tool bars": [], "Colour tables": [], "Cursors": []}
    current = None
    for line in data_lines("gui_common.txt"):
        if line.startswith("# ") and line[2:].strip() in sections:
            current = sections[line[2:].strip()]
        elif line.startswith("#") or not line.strip():
            continue
        elif current is not None:
            current.append(line)
    menus = []
    for line in sections["Menu categories"]:
        m = re.match(r'^- "([^"]+)":\s*(.*)$', line)
        if m:
            menus.append((m.group(1), [parse_entry(e) for e in split_top(m.group(2))]))
        else:
            menus[-1][1].append(parse_entry(line.strip()[2:].strip()))
    toolbars = []
    for cells in table_rows(sections["Tool bars"]):
        items = []
        for e in split_top(cells[3]):
            words = e.split()
            if words[0] in ("-", "--"):
                items.append({"Name": words[0]})
                continue
            item = {"Command": words[0], "Index": words[1]}
            if len(words) > 2 and words[2] == "toggle":
                item["Type"] = "1"
            items.append(item)
        toolbars.append((cells[0].strip('"'), cells[1], cells[2], items))
    colours = []
    for line in sections["Colour tables"]:
        m = re.match(r'^- "([^"]+)" \((\d+)\): (.*)$', line)
        pairs = [p.split() for p in m.group(3).split(",")]
        if len(pairs) != int(m.group(2)):
            raise SystemExit("colour count of " + m.group(1))
        colours.append((m.group(1), pairs))
    cursors = []
    for cells in table_rows(sections["Cursors"]):
        win = [v.strip() for v in cells[2].split(",")]
        mac = [v.strip() for v in cells[4].split(",")]
        cursors.append({"Name": cells[0], "WinRes": cells[1], "MacRes": cells[3],
                        "WinHotSpotX": win[0], "WinHotSpotY": win[1],
                        "MacHotSpotX": mac[0], "MacHotSpotY": mac[1]})
    return menus, toolbars, colours, cursors


# ---- writers ----------------------------------------------------------------------------

def esc(v):
    return (v.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


ATTR_ORDER = ["Name", "Command", "OpenDlg", "Type", "MacHide", "WinHide", "Debug",
              "MacAccel", "Tag"]


def attrs_text(attrs, order):
    return "".join(' %s="%s"' % (k, esc(attrs[k])) for k in order if k in attrs)


def menu_lines(item, indent):
    pad = "  " * indent
    head = pad + "<Item" + attrs_text(item["attrs"], ATTR_ORDER)
    if not item["children"]:
        return [head + "/>"]
    out = [head + ">"]
    for child in item["children"]:
        out += menu_lines(child, indent + 1)
    return out + [pad + "</Item>"]


def colour_lines(colours, indent):
    out = []
    pad = "  " * indent
    for table_id, pairs in colours:
        out.append(pad + '<ColorTable ID="%s">' % esc(table_id))
        for name, value in pairs:
            out.append(pad + '  <Item Name="%s" Value="0x%s"/>' % (esc(name), value))
        out.append(pad + "</ColorTable>")
    return out


def document(root, body):
    lines = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
             "<!-- Written by tools/gui/generate.py; edit the lists there. -->",
             "<%s>" % root] + body + ["</%s>" % root]
    return "\ufeff" + "\r\n".join(lines) + "\r\n"


def gui_xml(menus, toolbars, colours, cursors):
    body = []
    for menu_id, items in menus:
        body.append('  <Menu ID="%s">' % esc(menu_id))
        for item in items:
            body += menu_lines(item, 2)
        body.append("  </Menu>")
    for tb_id, res, small, items in toolbars:
        a = ' ID="%s" Resource="%s"' % (esc(tb_id), esc(res))
        if small:
            a += ' ResourceSmall="%s"' % esc(small)
        body.append("  <ToolBar%s>" % a)
        for item in items:
            body.append("    <Item" + attrs_text(item, ["Name", "Command", "Index", "Type"]) + "/>")
        body.append("  </ToolBar>")
    body += colour_lines(colours, 1)
    body.append("  <Cursor>")
    for c in cursors:
        body.append("    <Item" + attrs_text(c, list(c.keys())) + "/>")
    body.append("  </Cursor>")
    return document("ApplicationGUI", body)


def color_xml(colours):
    return document("ColorTables", colour_lines(colours, 1))


def cpp_tables(commands, texts):
    out = ["// Written by tools/gui/generate.py from its id lists; edit the lists there.",
           '#include "foundation/qtsupport/textidtables.h"',
           "",
           "namespace qtliblayer {",
           "",
           "const KvTextIdRow kCommandIdTable[] = {"]
    for group, ident in commands:
        out.append('    {"%s", ""},' % ident)
    out += ["};", "const int kCommandIdCount = int(sizeof(kCommandIdTable) / sizeof(kCommandIdTable[0]));",
            "", "const KvTextIdRow kTextIdTable[] = {"]
    for group, ident in texts:
        out.append('    {"%s", ""},' % ident)
    out += ["};", "const int kTextIdCount = int(sizeof(kTextIdTable) / sizeof(kTextIdTable[0]));",
            "", "} // namespace qtliblayer", ""]
    return "\n".join(out)


def outputs():
    menus, toolbars, colours, cursors = read_gui()
    commands, texts = read_ids("command_ids.txt"), read_ids("text_ids.txt")
    return {
        GUI_XML: gui_xml(menus, toolbars, colours, cursors),
        COLOR_XML: color_xml(colours),
        TABLES_CPP: cpp_tables(commands, texts),
    }


# ---- drafting English texts -------------------------------------------------------------

def words(ident):
    s = re.sub(r"[_.]", " ", ident)
    s = re.sub(r"(?<=[a-z0-9])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", " ", s)
    s = " ".join(s.split())
    return s[:1].upper() + s[1:].lower() if s else s


def draft():
    tree = ET.parse(ENGLISH_TS)
    root = tree.getroot()
    have = {}
    for ctx in root.findall("context"):
        name = ctx.find("name").text
        for m in ctx.findall("message"):
            have.setdefault(name, set()).add(m.find("source").text)
    wanted = [("Commands", i) for _, i in read_ids("command_ids.txt")]
    wanted += [(text_context(g), i) for g, i in read_ids("text_ids.txt")]
    added = {}
    for ctx, ident in wanted:
        if ident in have.get(ctx, set()) or ident in added.get(ctx, {}):
            continue
        added.setdefault(ctx, {})[ident] = words(ident)
    text = ENGLISH_TS.read_text(encoding="utf-8")
    blocks = []
    for ctx, entries in added.items():
        blocks.append("<context>\n    <name>%s</name>\n" % ctx)
        for ident, t in entries.items():
            blocks.append("    <message>\n        <source>%s</source>\n"
                          "        <translation>%s</translation>\n    </message>\n"
                          % (esc(ident), esc(t)))
        blocks.append("</context>\n")
    text = text.replace("</TS>", "".join(blocks) + "</TS>")
    ENGLISH_TS.write_text(text, encoding="utf-8")
    print("drafted", sum(len(v) for v in added.values()), "texts")


def main():
    if "--draft" in sys.argv:
        draft()
        return 0
    stale = []
    for path, content in outputs().items():
        data = content.encode("utf-8")
        if path.exists() and path.read_bytes() == data:
            continue
        if "--check" in sys.argv:
            stale.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
            print("wrote", path.relative_to(ROOT))
    for path in stale:
        print("out of date:", path.relative_to(ROOT))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
