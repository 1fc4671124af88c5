#!/usr/bin/env python3
"""Turns the user guide (Markdown) into one self-contained HTML page: the
pictures are embedded as data: URIs, so the page opens in any browser from
wherever the player unpacked it.

    guide.py <guide.md> <out.html> [VERSION]

The Markdown is the small subset the guide uses: headings (## gets an entry in
the table of contents), paragraphs, lists, tables, fenced code, quotes,
pictures on a line of their own, **bold**, *italic*, `code` and links.
{{VERSION}} in the text stands for the version.
"""
import base64
import html
import re
import sys
from pathlib import Path

STYLE = """
body { font-family: "Segoe UI", Tahoma, Arial, sans-serif; font-size: 15px; line-height: 1.5;
       color: #1d232b; background: #f4f5f7; margin: 0; }
main { max-width: 900px; margin: 0 auto; padding: 24px 32px 48px; background: #fff; }
h1 { font-size: 30px; margin: 8px 0 4px; color: #163a6b; }
h2 { font-size: 22px; margin: 36px 0 8px; padding-bottom: 4px; border-bottom: 2px solid #d6dde8; color: #163a6b; }
h3 { font-size: 17px; margin: 24px 0 6px; }
table { border-collapse: collapse; margin: 10px 0 16px; width: 100%; }
th, td { border: 1px solid #c9d1dc; padding: 6px 8px; text-align: left; vertical-align: top; }
th { background: #e8edf4; }
code, pre { font-family: Consolas, "Courier New", monospace; font-size: 14px; background: #eef1f5; }
code { padding: 1px 4px; }
pre { padding: 10px 12px; overflow-x: auto; border-left: 4px solid #9fb3cf; }
pre code { padding: 0; }
blockquote { margin: 12px 0; padding: 8px 14px; background: #fff8e1; border-left: 4px solid #f0b429; }
figure { margin: 16px 0; text-align: center; }
figure img { max-width: 100%; border: 1px solid #c9d1dc; }
figcaption { font-size: 13px; color: #5a6472; margin-top: 4px; }
nav { background: #f0f3f8; padding: 8px 20px; margin: 12px 0 0; }
nav ol { margin: 6px 0; }
.version { color: #5a6472; margin: 0 0 8px; }
"""

MIME = {".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg"}


class Language:
    def __init__(self, source, page, code, contents, table):
        self.source = source      # in docs/guide
        self.page = page          # its name in the zips
        self.code = code          # the page's lang
        self.contents = contents  # the heading of its table of contents
        self.table = table        # the program's texts in the language, in src/text


# The guides, one a language, as the program speaks them.
GUIDES = [
    Language("Руководство.md", "Руководство.html", "ru", "Содержание", "Russian.cpp"),
    Language("Guide.md", "Guide.html", "en", "Contents", "English.cpp"),
]


def language_of(source):
    for language in GUIDES:
        if Path(source).name == language.source:
            return language
    return GUIDES[0]


class Guide:
    def __init__(self, source: Path, version: str):
        self.folder = source.parent
        self.language = language_of(source)
        self.lines = source.read_text(encoding="utf-8").replace("{{VERSION}}", version).splitlines()
        self.body = []
        self.contents = []  # (anchor, title) of every ## heading
        self.title = ""

    # Inline text: code first (its content is literal), then the rest.
    def inline(self, text):
        parts = re.split(r"(`[^`]+`)", text)
        out = []
        for part in parts:
            if part.startswith("`") and part.endswith("`") and len(part) > 1:
                out.append("<code>" + html.escape(part[1:-1], quote=False) + "</code>")
                continue
            s = html.escape(part, quote=False)
            s = re.sub(r"\[([^\]]+)\]\(([^)\s]+)\)",
                       lambda m: '<a href="%s">%s</a>' % (html.escape(m.group(2)), m.group(1)), s)
            s = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", s)
            s = re.sub(r"(?<![\w*])\*(?!\s)(.+?)(?<!\s)\*(?![\w*])", r"<em>\1</em>", s)
            out.append(s)
        return "".join(out)

    def picture(self, alt, path):
        target = self.folder / path
        mime = MIME.get(target.suffix.lower())
        if mime is None or not target.is_file():
            raise SystemExit("guide: no picture %s" % target)
        data = base64.b64encode(target.read_bytes()).decode("ascii")
        self.body.append('<figure><img src="data:%s;base64,%s" alt="%s"><figcaption>%s</figcaption></figure>'
                         % (mime, data, html.escape(alt), self.inline(alt)))

    @staticmethod
    def cells(line):
        line = line.strip()
        if line.startswith("|"):
            line = line[1:]
        if line.endswith("|"):
            line = line[:-1]
        return [c.strip() for c in re.split(r"(?<!\\)\|", line)]

    def table(self, rows):
        head = self.cells(rows[0])
        out = ["<table>", "<tr>" + "".join("<th>%s</th>" % self.inline(c) for c in head) + "</tr>"]
        for row in rows[2:]:
            cells = [c.replace("\\|", "|") for c in self.cells(row)]
            out.append("<tr>" + "".join("<td>%s</td>" % self.inline(c) for c in cells) + "</tr>")
        out.append("</table>")
        self.body.append("\n".join(out))

    def convert(self):
        lines = self.lines
        i = 0
        paragraph = []

        def flush():
            if paragraph:
                self.body.append("<p>%s</p>" % self.inline(" ".join(paragraph)))
                paragraph.clear()

        while i < len(lines):
            line = lines[i]
            stripped = line.strip()
            if not stripped:
                flush()
                i += 1
                continue
            heading = re.match(r"(#{1,3}) +(.*?)(?: +\{#([\w-]+)\})?$", stripped)
            if heading:
                flush()
                level, text, anchor = len(heading.group(1)), heading.group(2), heading.group(3)
                if level == 1:
                    self.title = text
                    self.body.append("<h1>%s</h1>" % self.inline(text))
                    self.body.append("@@CONTENTS@@")
                else:
                    anchor = anchor or "s%d" % (len(self.contents) + 1)
                    if level == 2:
                        self.contents.append((anchor, text))
                    self.body.append('<h%d id="%s">%s</h%d>' % (level, anchor, self.inline(text), level))
                i += 1
                continue
            if stripped.startswith("```"):
                flush()
                code = []
                i += 1
                while i < len(lines) and not lines[i].strip().startswith("```"):
                    code.append(lines[i])
                    i += 1
                i += 1
                self.body.append("<pre><code>%s</code></pre>" % html.escape("\n".join(code), quote=False))
                continue
            picture = re.match(r"!\[([^\]]*)\]\(([^)\s]+)\)$", stripped)
            if picture:
                flush()
                self.picture(picture.group(1), picture.group(2))
                i += 1
                continue
            if stripped.startswith("|"):
                flush()
                rows = []
                while i < len(lines) and lines[i].strip().startswith("|"):
                    rows.append(lines[i])
                    i += 1
                self.table(rows)
                continue
            if stripped.startswith(">"):
                flush()
                quote = []
                while i < len(lines) and lines[i].strip().startswith(">"):
                    quote.append(lines[i].strip()[1:].strip())
                    i += 1
                self.body.append("<blockquote>%s</blockquote>" % self.inline(" ".join(quote)))
                continue
            item = re.match(r"([-*]|\d+\.) +(.*)", stripped)
            if item and not line.startswith(" "):
                flush()
                tag = "ol" if item.group(1)[0].isdigit() else "ul"
                # A numbered list that goes on after a code block keeps its numbers.
                start = int(item.group(1)[:-1]) if tag == "ol" else 1
                opening = '<ol start="%d">' % start if start != 1 else "<%s>" % tag
                items = []
                while i < len(lines):
                    m = re.match(r"([-*]|\d+\.) +(.*)", lines[i])
                    if m and (m.group(1)[0].isdigit()) == (tag == "ol"):
                        items.append([m.group(2)])
                    elif lines[i].startswith("  ") and lines[i].strip() and items:
                        items[-1].append(lines[i].strip())
                    else:
                        break
                    i += 1
                self.body.append("%s%s</%s>" % (opening, "".join("<li>%s</li>" % self.inline(" ".join(t))
                                                             for t in items), tag))
                continue
            paragraph.append(stripped)
            i += 1
        flush()

        contents = "<nav><strong>%s</strong><ol>%s</ol></nav>" % (self.language.contents, "".join(
            '<li><a href="#%s">%s</a></li>' % (a, self.inline(t)) for a, t in self.contents))
        body = "\n".join(contents if part == "@@CONTENTS@@" else part for part in self.body)
        return ("<!DOCTYPE html>\n<html lang=\"%s\">\n<head>\n<meta charset=\"utf-8\">\n"
                "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\n"
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                "<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n<main>\n%s\n</main>\n</body>\n</html>\n"
                % (self.language.code, html.escape(re.sub(r"[*`]", "", self.title)), STYLE, body))


def render(source, version):
    return Guide(Path(source), version).convert()


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    version = sys.argv[3] if len(sys.argv) == 4 else ""
    Path(sys.argv[2]).write_text(render(sys.argv[1], version), encoding="utf-8", newline="\n")


if __name__ == "__main__":
    main()
