#!/usr/bin/env python3
"""Checks the user guides, one a language, against the programs:

- every message that Velmora.exe and MakeStockPackage.exe can show is in each
  guide's troubleshooting tables: the fixed parts of each text handed to a
  message box, an error report or the console are looked up in the guide, the
  texts of the program's tables (Text(TextId::...)) in the guide's language;
- the HTML page is self-contained: every picture is embedded, every link inside
  the page leads to a heading, and nothing is loaded from elsewhere.

    check-guide.py            exits 1 and names what is missing
"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import guide  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
GUIDES = ROOT / "docs" / "guide"
SOURCES = sorted(ROOT.glob("src/**/*.cpp")) + sorted(ROOT.glob("src/**/*.h"))

# Calls that show a text, and which argument is the text.
SHOWN = {"AppError": 0, "ShowErrorReport": 1, "ShowPlainMessage": 1, "ShowMessageBox": 1, "MessageBoxW": 1, "Fail": 0, "Print": 1}

LITERAL = re.compile(r'L"((?:[^"\\]|\\.)*)"')


def unescape(text):
    return re.sub(r'\\(.)', lambda m: {"r": "\n", "n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def arguments(code, start):
    """The top-level arguments of the call whose "(" is at start."""
    depth, args, current, i = 0, [], [], start
    while i < len(code):
        c = code[i]
        if c == '"':
            j = i + 1
            while code[j] != '"':
                j += 2 if code[j] == "\\" else 1
            current.append(code[i:j + 1])
            i = j + 1
            continue
        if c in "([{":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(current).strip())
                return args
        elif c == "," and depth == 1:
            args.append("".join(current).strip())
            current = []
            i += 1
            continue
        current.append(c)
        i += 1
    return args


def table_texts(table):
    """The texts of a language's table by name, with their literals joined."""
    code = (ROOT / "src" / "text" / table).read_text(encoding="utf-8")
    return {m.group(1): "".join(unescape(t) for t in LITERAL.findall(m.group(2)))
            for m in re.finditer(r'\{TextId::(\w+),\s*((?:L"(?:[^"\\]|\\.)*"\s*)+)\}', code)}


class Messages:
    def __init__(self, texts):
        self.texts = texts
        self.files = {p: p.read_text(encoding="utf-8") for p in SOURCES}
        self.all_code = "\n".join(self.files.values())
        self.found = []  # (source, piece)

    def definition(self, name, code):
        """The expression a constant or a variable of the same file is set to."""
        m = re.search(r"(?:wchar_t|std::wstring)\s+%s\s*(?:\[\])?\s*=\s*(.*?);" % re.escape(name), code, re.S)
        return m.group(1) if m else None

    def returns(self, function):
        """The expressions a text-building function returns."""
        m = re.search(r"std::wstring\s+%s\s*\([^)]*\)\s*\{" % re.escape(function), self.all_code)
        if not m:
            return []
        body_start, depth, i = m.end() - 1, 0, m.end() - 1
        while True:
            depth += {"{": 1, "}": -1}.get(self.all_code[i], 0)
            if depth == 0:
                break
            i += 1
        return re.findall(r"return\s+(.*?);", self.all_code[body_start:i], re.S)

    def pieces(self, expression, code, where, seen):
        """Runs of adjacent literals give one text each; names are followed."""
        run, position = None, 0
        for token in re.finditer(r'L"(?:[^"\\]|\\.)*"|TextId::\w+|[A-Za-z_]\w*(?:\s*\()?', expression):
            text = token.group(0)
            between = expression[position:token.start()]
            position = token.end()
            if text.startswith("TextId::"):
                # A text of the tables; its value goes where "%s" stands.
                self.emit(run, where)
                run = None
                for part in self.texts[text[len("TextId::"):]].split("%s"):
                    self.emit(part, where + " " + text)
                continue
            if text.startswith('L"'):
                literal = unescape(LITERAL.match(text).group(1))
                if run is not None and not between.strip():
                    run += literal
                else:
                    self.emit(run, where)
                    run = literal
                continue
            self.emit(run, where)
            run = None
            name = text.rstrip("( \t\n")
            if name in seen:
                continue
            # Texts are built by the ...Message functions and kept in constants
            # or variables set from a literal; paths and system texts are not ours.
            if text.endswith("("):
                if name.endswith("Message"):
                    for expr in self.returns(name):
                        self.pieces(expr, code, where + " via " + name, seen | {name})
            else:
                expr = self.definition(name, code)
                if expr and expr.startswith('L"'):
                    self.pieces(expr, code, where, seen | {name})
        self.emit(run, where)

    def emit(self, run, where):
        first = run.split("\n")[0].strip() if run is not None else ""
        if re.search(r"\w", first):
            self.found.append((where, first))

    def collect(self):
        for path, code in self.files.items():
            for m in re.finditer(r"\b(%s)\s*\(" % "|".join(SHOWN), code):
                args = arguments(code, m.end() - 1)
                index = SHOWN[m.group(1)]
                if len(args) > index:
                    line = code.count("\n", 0, m.start()) + 1
                    self.pieces(args[index], code, "%s:%d" % (path.relative_to(ROOT), line), frozenset())
        return self.found


def squeeze(text):
    return re.sub(r"\s+", " ", text)


def check(language):
    """The problems of one guide, and what was checked."""
    problems = []
    path = GUIDES / language.source
    if not path.exists():
        return ["%s is missing" % language.source], 0, 0
    source = squeeze(path.read_text(encoding="utf-8"))
    messages = Messages(table_texts(language.table)).collect()
    if len(messages) < 20:
        problems.append("only %d message texts found in the sources: the reader is broken" % len(messages))
    for where, text in messages:
        if squeeze(text) not in source:
            problems.append("%s: %r is not in the guide" % (where, text))

    page = guide.render(path, "0.0.0")
    for src in re.findall(r'\bsrc="([^"]*)"', page):
        if not src.startswith("data:image/"):
            problems.append("picture not embedded: " + src[:60])
    anchors = set(re.findall(r'\bid="([^"]+)"', page))
    for href in re.findall(r'\bhref="([^"]*)"', page):
        if not href.startswith("#"):
            problems.append("link out of the page: " + href)
        elif href[1:] not in anchors:
            problems.append("link to a missing heading: " + href)
    if re.search(r"<(?:script|link|iframe)\b|url\(", page):
        problems.append("the page loads something from elsewhere")
    return problems, len(messages), page.count("data:image/")


def main():
    failed = False
    for language in guide.GUIDES:
        problems, messages, pictures = check(language)
        for p in problems:
            print("check-guide: %s: %s" % (language.source, p))
        print("check-guide: %s: %d message texts, %d pictures, %s" % (
            language.source, messages, pictures, "FAILED" if problems else "ok"))
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
