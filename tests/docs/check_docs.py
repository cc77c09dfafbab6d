#!/usr/bin/env python3
"""The documents stay quick to read and their links lead somewhere.

    check_docs.py SOURCE_DIR

Checks README.md and every Markdown file under docs/, in folders too:
  - no sentence longer than MAX_WORDS words, a sign of a formula (×, =, −)
    counted as the word it is read as;
  - every link to a file of the source tree names one that exists, and an
    anchor names a heading of that file;
and README.md alone: at most README_LINES lines, with the two commands a
newcomer needs (scripts/run.sh, scripts/test.sh) on its first screen.
"""
import pathlib
import re
import sys
import unicodedata

MAX_WORDS = 40
README_LINES = 150
FIRST_SCREEN = 40
FIRST_SCREEN_COMMANDS = ("scripts/run.sh", "scripts/test.sh")

FENCE = re.compile(r"^\s*```")
LIST_ITEM = re.compile(r"^\s*(?:[-*+]|\d+\.)\s+")
TABLE_RULE = re.compile(r"^\|?[\s:|-]+\|?$")
CODE_SPAN = re.compile(r"`[^`]*`")
IMAGE = re.compile(r"!\[[^\]]*\]\([^)]*\)")
LINK = re.compile(r"\[([^\]]*)\]\(([^)\s]*)\)")
# A sentence ends at . ! or ? (and any closing quote, bracket or emphasis)
# followed by space and then something other than a lower-case letter, so
# that "e.g. the" and "10.00" stay inside their sentence.
SENTENCE_END = re.compile(r"(?<=[.!?])[\"')\]*_]*\s+(?![a-z])")
WORD = re.compile(r"\w", re.UNICODE)


def is_word(token):
    """Whether a token is read as a word: it holds a letter or a digit, or a
    mathematical sign such as ×, ÷, −, = or ≤, which a reader says aloud.
    A dash or an ellipsis alone is punctuation."""
    return bool(WORD.search(token)) or any(
        unicodedata.category(c) == "Sm" for c in token)


def units(lines):
    """The runs of prose in a Markdown text, each with its first line number:
    a heading, a paragraph, a list item or a table cell. Code is left out."""
    in_fence = False
    current, start = [], 0

    def flush():
        nonlocal current
        if current:
            yield start, " ".join(current)
        current = []

    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            in_fence = not in_fence
            yield from flush()
            continue
        stripped = line.strip()
        indented_code = line.startswith("    ") and not current
        if in_fence or not stripped or indented_code:
            yield from flush()
            continue
        if stripped.startswith("|"):
            yield from flush()
            if not TABLE_RULE.match(stripped):
                for cell in stripped.strip("|").split("|"):
                    yield number, cell
            continue
        if stripped.startswith("#") or LIST_ITEM.match(line):
            yield from flush()
        if not current:
            start = number
        current.append(LIST_ITEM.sub("", stripped.lstrip("#").strip(), count=1))
        if stripped.startswith("#"):
            yield from flush()
    yield from flush()


def plain(text):
    text = IMAGE.sub("", text)
    text = LINK.sub(r"\1", text)
    # A code span counts as one word, however many blanks it holds.
    return CODE_SPAN.sub("Code", text)


def long_sentences(path, lines):
    for number, unit in units(lines):
        for sentence in SENTENCE_END.split(plain(unit)):
            words = [w for w in sentence.split() if is_word(w)]
            if len(words) > MAX_WORDS:
                yield f"{path}:{number}: a sentence of {len(words)} words " \
                      f"(at most {MAX_WORDS}): {sentence[:80]}..."


def slug(heading):
    """The anchor that GitHub gives a heading."""
    text = plain(heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text, flags=re.UNICODE)
    return text.replace(" ", "-")


def anchors(lines):
    found, in_fence = set(), False
    for line in lines:
        if FENCE.match(line):
            in_fence = not in_fence
        elif not in_fence and line.startswith("#"):
            found.add(slug(line.lstrip("#")))
    return found


def broken_links(path, lines, source):
    in_fence = False
    for number, line in enumerate(lines, 1):
        if FENCE.match(line):
            in_fence = not in_fence
        if in_fence or line.startswith("    "):
            continue
        for target in LINK.findall(CODE_SPAN.sub("", line)):
            address = target[1]
            if not address or re.match(r"^[a-z]+:", address):
                continue
            name, _, anchor = address.partition("#")
            linked = (path.parent / name).resolve() if name else path
            where = f"{path.relative_to(source)}:{number}"
            if not linked.is_file() or source not in linked.parents:
                yield f"{where}: no file {name}"
            elif anchor and linked.suffix == ".md" and anchor not in anchors(
                    linked.read_text(encoding="utf-8").splitlines()):
                yield f"{where}: no heading #{anchor} in {name or path.name}"


def readme_faults(path, lines):
    if len(lines) > README_LINES:
        yield f"{path}: {len(lines)} lines, more than {README_LINES}"
    first_screen = "\n".join(lines[:FIRST_SCREEN])
    for command in FIRST_SCREEN_COMMANDS:
        if command not in first_screen:
            yield f"{path}: {command} is not within the first {FIRST_SCREEN} lines"


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    readme = source / "README.md"
    documents = [readme] + sorted((source / "docs").rglob("*.md"))
    faults = []
    for path in documents:
        lines = path.read_text(encoding="utf-8").splitlines()
        faults += long_sentences(path.relative_to(source), lines)
        faults += broken_links(path, lines, source)
        if path == readme:
            faults += readme_faults(path.relative_to(source), lines)
    for fault in faults:
        print(fault)
    print(f"{len(documents)} documents, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
