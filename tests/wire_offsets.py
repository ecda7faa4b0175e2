#!/usr/bin/env python3
"""Checks that wire layouts are read and written by record field, never by a
literal byte offset.

usage: wire_offsets.py [SOURCE_DIR]   check the tree (default: the current directory)
       wire_offsets.py --self-test    check the checker on a small made-up tree

A file outside records/ and tests/ fails where a buffer that holds a page,
a record, a frame, an answer or a response is indexed or offset by a literal
number other than 0: page + 12, record[16], (*response)[9], &data[8],
answer.data() + 4. The buffer is told by a word of its name (page, buffer,
data, answer, response, record, frame, reply: smpResponse, info.inquiryData,
request.frame), by a word of the type it is declared with in the file
(SmpAnswer smp; std::vector<PageBytes> list), or by its .data(). A record
in records/ names such a byte by a field, whose offset its header asserts;
both sides of the wire read and write the field. Array sizes in
declarations (uint8_t page[32]), constants (kSmpFrame + 1) and calls
(strlen(*arg) + 1) are no offsets. What is not a wire layout goes to the
table of exceptions with its reason; an entry that excuses nothing fails
the check.
"""
import os
import re
import sys
import tempfile

from wire_constants import LITERAL, NAME, line_of, name_parts, number, read, sources

# The words of a name or a type that tell a buffer holding a wire layout.
WORDS = ("page", "buffer", "data", "answer", "response", "record", "frame", "reply")

# Offsets into buffers that hold no wire layout: file, the buffer's name (a
# regular expression matched whole), the literals excused (None: any), and
# the reason. An entry that excuses nothing fails the check.
EXCEPTIONS = [
    ("base/LineFormat.cpp", r"buffer", {24}, "the end of a text buffer for a number"),
]

# A buffer: a name, maybe a member of another, maybe through .data(); or a
# dereferenced pointer in brackets.
CHAIN = rf"{NAME}(?:\s*(?:\.|->)\s*{NAME})*"
BUFFER = rf"(?:\(\s*\*\s*(?P<deref>{CHAIN})\s*\)|(?P<name>{CHAIN})(?P<data>\s*\.\s*data\s*\(\s*\))?)"
INDEXED = re.compile(rf"{BUFFER}\s*\[\s*{LITERAL}\s*\]")
OFFSET = re.compile(rf"{BUFFER}\s*\+(?![+=])\s*{LITERAL}")
# What stands before a declaration's name: a type (a name or a template's
# close), maybe a pointer or a reference; keywords that start an expression
# are no type.
EXPRESSION_KEYWORDS = {"return", "case", "sizeof", "else", "throw", "delete", "co_return", "co_yield", "not",
                       "and", "or", "do"}
BEFORE_DECLARATION = re.compile(rf"(?:({NAME})|>)\s*[*&]*\s*\Z")
# What stands before a bracket that calls: a name or a closing bracket.
BEFORE_CALL = re.compile(rf"(?:\b({NAME})|[)\]])\s*\Z")
CONSTANT = re.compile(r"k[A-Z]\w*|[A-Z][A-Z0-9_]*")
# A declaration of a name with a type: TYPE [*&] NAME followed by what ends
# a declarator.
TYPE = rf"{NAME}(?:\s*::\s*{NAME})*(?:\s*<[^;(){{}}]*>)?"
DECLARATION = re.compile(rf"\b(?P<type>{TYPE})(?:\s*(?:const\b|[*&]))*\s+(?P<declared>{NAME})\s*(?=[;,=)\[{{(])")


def tells(name):
    """Whether a name (of a buffer or a type) holds one of the words."""
    return any(word.startswith(w) for word in name_parts(name) for w in WORDS)


def own_name(chain):
    return re.split(r"\.|->", re.sub(r"\s+", "", chain))[-1]


def typed_buffers(text):
    """The names the file declares with a type that tells a buffer."""
    names = set()
    for m in DECLARATION.finditer(text):
        words = re.findall(NAME, m.group("type"))
        if words[0] not in EXPRESSION_KEYWORDS and any(tells(w) for w in words):
            names.add(m.group("declared"))
    return names


def declares(text, start):
    """Whether the bracket at start follows a type: an array's size."""
    m = BEFORE_DECLARATION.search(text, max(0, start - 80), start)
    return bool(m) and m.group(1) not in EXPRESSION_KEYWORDS


def calls(text, start):
    m = BEFORE_CALL.search(text, max(0, start - 80), start)
    return bool(m) and m.group(1) not in EXPRESSION_KEYWORDS


def hits(text):
    """(offset, buffer, literal) of every literal offset into a wire buffer."""
    typed = typed_buffers(text)
    found = []
    for pattern in (INDEXED, OFFSET):
        for m in pattern.finditer(text):
            literal = m.group(4)
            if number(literal) == 0:
                continue
            chain = m.group("deref") or m.group("name")
            own = own_name(chain)
            if CONSTANT.fullmatch(own):
                continue
            if m.group("deref") and calls(text, m.start()):
                continue
            if pattern is INDEXED and not m.group("data") and declares(text, m.start()):
                continue
            if m.group("data") or tells(own) or own in typed:
                found.append((m.start(), re.sub(r"\s+", "", chain), literal))
    return sorted(found)


def check(root, exceptions=None):
    """The problems of the tree, with the table of exceptions given (by
    default this file's)."""
    exceptions = EXCEPTIONS if exceptions is None else exceptions
    problems = []
    used = set()
    for path in sources(root, "."):
        text = read(root, path)
        for offset, chain, literal in hits(text):
            excused = [n for n, (where, pattern, values, _) in enumerate(exceptions)
                       if where == path and re.fullmatch(pattern, own_name(chain))
                       and (values is None or number(literal) in values)]
            if excused:
                used.update(excused)
                continue
            problems.append(f"{path}:{line_of(text, offset)}: {chain} at the literal offset {literal}: "
                            f"read or write the record's field")
    for n, (where, pattern, _, _) in enumerate(exceptions):
        if n not in used and os.path.exists(os.path.join(root, where)):
            problems.append(f"{where}: the exception for {pattern} in {__file__} excuses nothing")
    return problems


def self_test():
    tree = {
        "commands/Bad.cpp": "uint32_t a(const uint8_t* page) { return readU32(page + 12); }\n"
                            "uint8_t b(const uint8_t* record) { return record[16]; }\n"
                            "uint8_t c(const std::vector<uint8_t>* response) { return (*response)[9]; }\n"
                            "void d(uint8_t* smpResponse) { putBe64(&smpResponse[24], 1); }\n"
                            "uint16_t e(const Info& info) { return get<uint16_t>(info.data() + 4); }\n"
                            "uint8_t f(const Request& request) { return request.frame[0x3]; }\n"
                            "void g(SmpAnswer smp) { smp[2u] = 1; }\n"
                            "void h() { std::vector<PageBytes> list; use(list[1]); }\n"
                            "std::string i(const ZR_PD_INFO& info) { return text(info.inquiryData + 16); }\n"
                            "int j(uint8_t* buffer) { return buffer[1] + (int)buffer[2]; }\n"
                            "uint8_t k(const uint8_t* answer) { return answer[5] == 1; }\n",
        "sim/devices/Bad.cpp": "void a(uint8_t* data) { data[4] = 1; }\n",
        "commands/Ok.cpp": "void a(const uint8_t* page) { uint8_t buffer[256] = {}; use(page[0], page + 0); }\n"
                           "struct S { uint8_t data[512]; const uint32_t (*pairs)[2]; };\n"
                           "size_t b(const char* const* arg) { return strlen(*arg) + 1; }\n"
                           "bool c(size_t size) { return size > kSmpFrame + 1 && x[kSmpFrame + 1]; }\n"
                           "uint8_t d(const ZR_SPAN* span, const uint8_t* bytes) { return span[1].x + bytes[3]; }\n"
                           "uint8_t e(const Record& r) { return r.field + record.count + page[i] + page[k]; }\n"
                           "char* f() { return new uint8_t[64] + sizeof(Header) + kPageRecords + 1; }\n"
                           "// page + 12 and record[16] in a comment\n"
                           "const char* g = \"page[3]\";\n",
        "base/LineFormat.cpp": "char* f(char* buffer) { return to_chars(buffer, buffer + 24, 1).ptr; }\n"
                               "char* g(char* buffer) { return buffer + 25; }\n",
        "tests/T.cpp": "uint8_t a(const uint8_t* page) { return page[12]; }\n",
        "records/mpi/R.h": "inline uint8_t a(const uint8_t* page) { return page[12]; }\n",
    }
    expected = {"commands/Bad.cpp:1", "commands/Bad.cpp:2", "commands/Bad.cpp:3", "commands/Bad.cpp:4",
                "commands/Bad.cpp:5", "commands/Bad.cpp:6", "commands/Bad.cpp:7", "commands/Bad.cpp:8",
                "commands/Bad.cpp:9", "commands/Bad.cpp:10", "commands/Bad.cpp:11", "sim/devices/Bad.cpp:1",
                "base/LineFormat.cpp:2"}
    twice = {"commands/Bad.cpp:10"}
    exceptions = [("base/LineFormat.cpp", r"buffer", {24}, "a text buffer's end")]
    # The same tree where the excused offset is gone: its entry fails.
    without = dict(tree, **{"base/LineFormat.cpp": "char* f(char* buffer) { return end(buffer); }\n"})
    results = []
    for files in (tree, without):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            results.append(check(root, exceptions))
    problems, unused = results
    found = {p.split(": ")[0] for p in problems}
    counts = {place: sum(1 for p in problems if p.startswith(place + ":")) for place in twice}
    stale = [p for p in unused if "excuses nothing" in p]
    if found != expected or counts != dict.fromkeys(twice, 2) or len(stale) != 1:
        print("\n".join(problems + unused))
        print(f"the check found {sorted(found)}, expected {sorted(expected)}; per line {counts}; "
              f"stale exceptions {stale}")
        return 1
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) > 2 or any(a.startswith("-") for a in sys.argv[1:]):
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(sys.argv[1] if len(sys.argv) == 2 else ".")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
