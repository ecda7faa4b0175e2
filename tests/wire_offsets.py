#!/usr/bin/env python3
"""Checks that wire layouts are read and written by record field, never by a
literal byte offset.

usage: wire_offsets.py [SOURCE_DIR]   check the tree (default: the current directory)
       wire_offsets.py --self-test    check the checker on a small made-up tree

A file outside records/ and tests/ fails where a byte buffer is indexed or
offset by a literal number other than 0: cdb[6], page + 12, &sense[7],
(*response)[9], answer.data() + 4, header.bytes[21], r->args.bytes + 4. A
buffer is told by its type, as the name's declaration gives it in the same
function (its parameters among them), else in the function's class, else
outside the functions of the file or its header: an array of or a pointer
to uint8_t, unsigned char or std::byte, a std::array, std::vector or
std::span of them or a name that stands for one (using Bytes =
std::vector<uint8_t>), or auto from a cast to a byte pointer, from such a
buffer or from a template's record (auto f = frameOf<Request>(r)). A member
is told by its object's class, wherever the tree declares it (c.cdb); where
the object's type is not known, by the records of records/ that declare it
a byte array (info.inquiryData); and a record's byte view (bytes) always. A
buffer is told by its name as well, by a word of it or of its type (page,
buffer, data, answer, response, record, frame, reply: smpResponse,
SmpAnswer smp), or by its .data(). A record in records/ names such a byte
by a field, whose offset its header asserts; both sides of the wire read
and write the field. Array sizes in declarations (uint8_t cdb[6]),
constants (kSmpFrame + 1, sense[kKey]), strides (bytes + 4 * i) and values
(a byte plus one: uint8_t count; count + 1) are no offsets. What is not a
wire layout goes to the allow-list by its file and function, with the
reason; an entry that excuses nothing fails the check.
"""
import bisect
import functools
import os
import re
import sys
import tempfile

from wire_constants import LITERAL, NAME, line_of, name_parts, number, read, sources

# The words of a name or a type that tell a buffer holding a wire layout.
WORDS = ("page", "buffer", "data", "answer", "response", "record", "frame", "reply")

# Offsets that are no wire layout's: file, function (its own name, or with
# its class), and the reason. An entry that excuses nothing fails the check.
ALLOWED = [
    ("commands/raid/drive/StartDrvOpsErase.cpp", "StartDrvOps::eraseDrive",
     "the two erase patterns the user gives, passed on one by one"),
    ("commands/raid/drive/StartDrvOpsErase.cpp", "StartDrvOps::sanitizeDrive",
     "the four sanitize patterns the user gives, passed on one by one"),
    ("commands/raid/vd/StartVdOpCp.cpp", "StartVdOpCp::startErase",
     "the two erase patterns the user gives, passed on one by one"),
]

BYTE = r"(?:std\s*::\s*)?(?:uint8_t|byte)|unsigned\s+char"
CONTAINER = rf"(?:std\s*::\s*)?(?:array|vector|span)\s*<\s*(?:const\s+)?(?:{BYTE})\s*(?:,[^<>;]*)?>"
BYTE_TYPE = re.compile(rf"(?:const\s+)?(?:{BYTE})\s*(?:const\s*)?\Z")
CONTAINER_TYPE = re.compile(rf"(?:const\s+)?{CONTAINER}\s*(?:const\s*)?\Z")
AUTO = re.compile(r"(?:const\s+)?auto(?:\s+const)?")
STORAGE = re.compile(r"^(?:(?:static|constexpr|inline|mutable|extern|thread_local|register|typename)\s+)+")
# A name that stands for a byte buffer: using Bytes = std::vector<uint8_t>.
ALIAS = re.compile(rf"\busing\s+({NAME})\s*=\s*(?:const\s+)?(?:{CONTAINER}|(?:{BYTE})\s*(?:const\s*)?\*)\s*;")
# The members of a record's body: a byte array, and any.
MEMBER = re.compile(rf"(?:\b(?:{BYTE})\s+({NAME})\s*\[|{CONTAINER}\s+({NAME})\s*[;{{=])")
ANY_MEMBER = re.compile(rf"\b({NAME})\s*(?:\[[^\]]*\]\s*)*(?::\s*\d+\s*)?;")
CAST = re.compile(rf"(?:reinterpret_cast|static_cast)\s*<\s*(?:const\s+)?(?:{BYTE})\s*(?:const\s*)?\*\s*>")
CAST_BEFORE = re.compile(rf"(?:{CAST.pattern})\s*\Z")
C_CAST_START = re.compile(rf"\(\s*(?:const\s+)?(?:{BYTE})\s*(?:const\s*)?\*\s*\)")
C_CAST = re.compile(rf"\(\s*(?:const\s+)?(?:{BYTE})\s*(?:const\s*)?\*\s*\)\s*\Z")
# What may follow a declared name, and an auto's initialiser.
DECLARATOR_END = re.compile(r"\s*(\[|[;,=){(:]|\Z)")
INITIALISER_OF = re.compile(r"\s*=\s*([^;{}]*)")
BUFFER_EXPRESSION = re.compile(rf"&?\s*({NAME}(?:\s*(?:\.|->)\s*{NAME})*)\s*(?:\.\s*data\s*\(\s*\)|\[[^\]]*\])?"
                               r"(?:\s*\+\s*\w+)?")
NEW = re.compile(r"\bnew\s*\Z")
TEMPLATE_CALL = re.compile(rf"\s*{NAME}(?:\s*::\s*{NAME})*\s*<([^<>;]*(?:<[^<>;]*>)?[^<>;]*)>\s*\(")
# The literal offsets: an index, and a literal added (not a literal that
# is itself multiplied or shifted: 8 * i is a walk's stride, no offset).
INDEX = re.compile(rf"\[\s*{LITERAL}\s*\]")
PLUS = re.compile(rf"(?<![+])\+(?![+=])\s*{LITERAL}(?!\s*(?:[*/%]|<<|>>))")
# What ends a head before a body: a class, a namespace, a function.
NAMESPACE = re.compile(r"\b(?:namespace|extern)\b[^(]*\Z")
CLASS = re.compile(rf"\b(?:struct|class|union)\b(?:\s+(?:alignas\s*\([^)]*\)\s*)?({NAME}))?[^(=]*\Z")
BRACKETS = re.compile(r"[{};]")
QUALIFIERS = r"(?:\s*(?:const|noexcept|override|final|mutable|volatile)\b|\s*->[^{;]*|\s*&&?)*"
CALLED = re.compile(rf"(~?{NAME}(?:\s*::\s*~?{NAME})*|operator\s*[^\s(]+)\s*\(")
NO_FUNCTIONS = {"if", "for", "while", "switch", "catch", "decltype", "alignas", "sizeof", "noexcept", "requires",
                "return"}
# The end of a function's head: its parameters' close, its qualifiers, and
# a constructor's initialisers.
HEAD_END = re.compile(rf"\){QUALIFIERS}\s*(?::.*)?\Z", re.S)
# A constructor's initialiser given by braces: ) : a_(1), b_{
INITIALISER = re.compile(rf"\)\s*(?:noexcept\s*)?:(?:[^;]*[,:])?\s*{NAME}\s*\Z", re.S)
LAMBDA = re.compile(rf"({NAME})\s*=\s*\[[^\]]*\]\s*\(.*\)[^(]*\Z", re.S)
PREPROCESSOR = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)
# Words before a name that make no declaration of it.
EXPRESSION_KEYWORDS = {"return", "case", "sizeof", "else", "throw", "delete", "co_return", "co_yield", "not",
                       "and", "or", "do", "new", "goto", "typename", "using", "namespace", "struct", "class",
                       "enum", "union", "operator", "template", "public", "private", "protected"}
SPECIFIERS = {"const", "volatile", "static", "constexpr", "inline", "mutable", "extern", "thread_local",
              "unsigned", "signed", "register", "struct", "class", "typename"}
CONSTANT = re.compile(r"k[A-Z]\w*|[A-Z][A-Z0-9_]*")
IDENT_CHARS = frozenset("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")


def tells(name):
    """Whether a name (of a buffer or a type) holds one of the words."""
    return any(word.startswith(w) for word in name_parts(name) for w in WORDS)


def skip_space_back(text, i):
    while i > 0 and text[i - 1].isspace():
        i -= 1
    return i


def name_back(text, i):
    """The start of the name that ends at i (i itself where none does)."""
    while i > 0 and text[i - 1] in IDENT_CHARS:
        i -= 1
    return i


def matching_back(text, i, opening, close):
    """The offset of the bracket that opens the one that closes at i - 1."""
    depth = 0
    while i > 0:
        i -= 1
        if text[i] == close:
            depth += 1
        elif text[i] == opening:
            depth -= 1
            if depth == 0:
                return i
    return -1


def chain_back(text, end):
    """(start, chain) of the names joined by . or -> that end at end, or None."""
    start = name_back(text, end)
    if start == end or text[start].isdigit():
        return None
    i = start
    while True:
        j = skip_space_back(text, i)
        if text[j - 2:j] == "->":
            j -= 2
        elif text[j - 1:j] == "." and text[j - 2:j - 1] != ".":
            j -= 1
        else:
            break
        k = skip_space_back(text, j)
        s = name_back(text, k)
        if s == k:
            # A member of a call's answer or an element: f().bytes, a[1].bytes.
            return i, "." + re.sub(r"\s+", "", text[i:end])
        i = s
    return i, re.sub(r"\s+", "", text[i:end])


def buffer_before(text, at):
    """(start, end, chain, form) of what a literal offset at at applies to:
    form is "name" (a chain), "data" (its .data()), "begin" (its .begin()),
    "deref" ((*chain)) or "cast" (a cast to a byte pointer); or None."""
    end = skip_space_back(text, at)
    if end == 0:
        return None
    if text[end - 1] == ")":
        opening = matching_back(text, end, "(", ")")
        if opening < 0:
            return None
        inner = text[opening + 1:end - 1].strip()
        before = skip_space_back(text, opening)
        if not inner:
            called = chain_back(text, before)
            m = called and re.search(r"(?:\.|->)(data|begin|cbegin)\Z", called[1])
            if m:
                owner = called[1][:m.start()]
                if owner and not owner.startswith("."):
                    return called[0], before - len(m.group(0)), owner, "data" if m.group(1) == "data" else "begin"
            return None
        m = re.fullmatch(rf"\*\s*({NAME}(?:\s*(?:\.|->)\s*{NAME})*)", inner)
        called = text[name_back(text, before):before]
        if called and called not in EXPRESSION_KEYWORDS:
            # A call's answer: f(x)[1].
            return None
        if m:
            return opening, end, re.sub(r"\s+", "", m.group(1)), "deref"
        if CAST.match(inner) or C_CAST_START.match(inner) or CAST_BEFORE.search(text, max(0, before - 80), before):
            return opening, end, inner, "cast"
        return None
    found = chain_back(text, end)
    if not found:
        return None
    start, chain = found
    before = skip_space_back(text, start)
    if C_CAST.search(text, max(0, before - 40), before):
        return start, end, chain, "cast"
    if re.search(r"\bsizeof\s*\Z", text[max(0, before - 8):before]):
        return None
    # *p + 1 and &x + 1 take a value, or a record's address.
    if text[before - 1:before] in ("*", "&") and text[before - 2:before] != "&&":
        prior = skip_space_back(text, before - 1)
        if prior == 0 or text[prior - 1] in "(,=;{}[?:!&|<>+-*/%^~" or \
                re.search(r"\breturn\Z", text[max(0, prior - 6):prior]):
            return None
    return start, end, chain, "name"


def function_spans(text):
    """(head start, body start, body end, name) of each function body of a
    stripped text, in order, the name with its class where the body lies in
    the class's; a lambda at file scope is named by its variable. And the
    (name, body start, body end) of each class."""
    text = PREPROCESSOR.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    spans, classes, scopes = [], [], []
    boundary = i = 0
    n = len(text)
    while True:
        m = BRACKETS.search(text, i)
        if not m:
            break
        pos = m.start()
        if text[pos] == ";":
            boundary = i = pos + 1
            continue
        if text[pos] == "}":
            if scopes:
                kind, name, start = scopes.pop()
                if kind == "class":
                    classes.append((name, start, pos))
            boundary = i = pos + 1
            continue
        head = text[boundary:pos]
        if INITIALISER.search(head) and CALLED.search(head):
            i = closing(text, pos + 1)
            continue
        if NAMESPACE.search(head):
            scopes.append(("namespace", None, pos + 1))
            boundary = i = pos + 1
            continue
        kind = CLASS.search(head)
        if kind:
            scopes.append(("class", kind.group(1), pos + 1))
            boundary = i = pos + 1
            continue
        end = closing(text, pos + 1)
        name = head_function(head)
        if not name:
            lam = LAMBDA.search(head)
            name = lam and lam.group(1)
        if name:
            owner = [s[1] for s in scopes if s[0] == "class" and s[1]]
            if owner and "::" not in name:
                name = f"{owner[-1]}::{name}"
            spans.append((boundary, pos + 1, end, name))
        boundary = i = min(end, n)
    return spans, classes


def head_function(head):
    """The name of the function whose head this is, or None."""
    for m in CALLED.finditer(head):
        if m.group(1).split("::")[-1].strip() in NO_FUNCTIONS:
            continue
        close = closing(head, m.end(), "(", ")")
        if HEAD_END.match(head, close - 1) and "=" not in head[:m.start()].replace("==", ""):
            return re.sub(r"\s+", "", m.group(1))
    return None


def closing(text, i, opening="{", close="}"):
    """The offset past the bracket that closes the one before i."""
    depth = 1
    n = len(text)
    while i < n and depth:
        c = text[i]
        if c == opening:
            depth += 1
        elif c == close:
            depth -= 1
        i += 1
    return i


class Types:
    """What the tree says of types: the names that stand for byte buffers,
    its files, and where each class is declared."""

    def __init__(self, root):
        self.root = root
        self.files = {}
        self.aliases = set()
        paths = list(sources(root, "."))
        if os.path.isdir(os.path.join(root, "records")):
            paths += list(sources(root, "records"))
        for path in paths:
            text = read(root, path)
            if "using" in text:
                self.aliases.update(ALIAS.findall(text))
        alias = "|".join(sorted(self.aliases)) or "(?!)"
        self.alias_type = re.compile(rf"(?:const\s+)?(?:{NAME}\s*::\s*)*(?:{alias})\s*(?:const\s*)?\Z")
        # Where each class's body lies; and the member names of records/ that
        # are byte arrays in every record that declares them.
        self.classes = {}
        byte_members, other_members = set(), set()
        for path in paths:
            file = self.file(path)
            for name, start, end in file.classes:
                self.classes.setdefault(name, []).append((file, start, end))
                if path.startswith("records/"):
                    body = file.text[start:end]
                    arrays = {d.group(1) or d.group(2) for d in MEMBER.finditer(body)}
                    byte_members |= arrays
                    other_members |= {d.group(1) for d in ANY_MEMBER.finditer(body)} - arrays
        self.record_members = byte_members - other_members
        self.member_cache = {}

    def file(self, path):
        if path not in self.files:
            self.files[path] = File(self, path)
        return self.files[path]

    def member(self, type_text, member):
        """(kind, type) of a member of an object of the type, by its class's
        declaration; None where the type names no class, or the class
        declares no such member."""
        for word in reversed(re.findall(NAME, type_text or "")):
            if word in self.classes:
                key = (word, member)
                if key not in self.member_cache:
                    found = None
                    for file, start, end in self.classes[word]:
                        declarations = file.declarations(member, start, end)
                        if declarations:
                            found = declarations[-1]
                    self.member_cache[key] = found
                return self.member_cache[key]
        return None


@functools.lru_cache(maxsize=None)
def mention(name):
    return re.compile(rf"(?<![\w.>]){re.escape(name)}\b")


class File:
    """A stripped source with its functions and classes, and its header."""

    def __init__(self, types, path):
        self.types = types
        self.path = path
        self.text = read(types.root, path)
        self.spans, self.classes = function_spans(self.text)
        self.starts = [s[0] for s in self.spans]
        self.outside = {}
        stem, suffix = os.path.splitext(path)
        self.header_path = stem + ".h" if suffix == ".cpp" and os.path.exists(
            os.path.join(types.root, stem + ".h")) else None

    def function_at(self, at):
        """The span of the function whose head or body holds at, or None."""
        k = bisect.bisect_right(self.starts, at) - 1
        if k >= 0 and at < self.spans[k][2]:
            return self.spans[k]
        return None

    def declarations(self, name, start, end):
        """The (kind, type) of the declarations of name between start and end."""
        found = []
        for m in mention(name).finditer(self.text, start, end):
            declaration = self.declared(m.start(), m.end())
            if declaration:
                found.append(declaration)
        return found

    def declared(self, at, after):
        """(kind, type) of the declaration of the name at at (that ends at
        after), or None where it is no declaration. The kind is "buffer" (of
        bytes), "telling" (of a type whose word tells a buffer) or "other"."""
        text = self.text
        rest = DECLARATOR_END.match(text, after)
        if not rest:
            return None
        array = rest.group(1) == "["
        i = skip_space_back(text, at)
        stars = 0
        while i > 0:
            c = text[i - 1]
            if c == "*":
                stars += 1
                i -= 1
            elif c == "&":
                i -= 1
            elif text[i - 5:i] == "const" and (i == 5 or text[i - 6] not in IDENT_CHARS):
                i -= 5
            else:
                break
            i = skip_space_back(text, i)
        end = i
        if end == 0:
            return None
        if text[end - 1] == ">":
            opening = matching_back(text, end, "<", ">")
            if opening < 0:
                return None
            i = skip_space_back(text, opening)
        start = name_back(text, i)
        if start == i or text[start].isdigit() or text[start:i] in EXPRESSION_KEYWORDS:
            return None
        # A qualified type, and the specifiers before it.
        while True:
            j = skip_space_back(text, start)
            if text[j - 2:j] == "::":
                k = skip_space_back(text, j - 2)
                s = name_back(text, k)
                if s == k:
                    break
                start = s
                continue
            s = name_back(text, j)
            if s < j and text[s:j] in SPECIFIERS:
                start = s
                continue
            break
        j = skip_space_back(text, start)
        if text[j - 1:j] == "." or text[j - 2:j] == "->":
            return None
        type_text = STORAGE.sub("", re.sub(r"\s+", " ", text[start:end]).strip())
        if BYTE_TYPE.match(type_text):
            return ("buffer" if stars + array == 1 else "other"), type_text
        if CONTAINER_TYPE.match(type_text) or (self.types.alias_type.match(type_text) and stars == 0):
            return ("other" if array else "buffer"), type_text
        if AUTO.fullmatch(type_text):
            init = INITIALISER_OF.match(text, after)
            if init and self.byte_expression(init.group(1), at):
                return "buffer", type_text
            # auto x = recordAt<Record>(bytes): the record.
            given = init and TEMPLATE_CALL.match(init.group(1))
            if given:
                inner = given.group(1).strip()
                return ("buffer" if CONTAINER_TYPE.match(inner) else "other"), inner
            return "other", None
        if any(tells(w) for w in re.findall(NAME, type_text)):
            return "telling", type_text
        return "other", type_text

    def byte_expression(self, expression, at):
        """Whether an initialiser gives a byte buffer: a cast to a byte
        pointer, or a buffer, its .data() or an element's address."""
        expression = expression.strip()
        if CAST.match(expression):
            return True
        m = BUFFER_EXPRESSION.fullmatch(expression)
        return bool(m) and self.is_buffer(re.sub(r"\s+", "", m.group(1)), at, depth=1)

    def type_of(self, name, at):
        """(kind, type) of the name at at, by its declaration in its function,
        else in the function's class, else outside the functions of the file
        or its header; None where none is found."""
        span = self.function_at(at)
        if span:
            found = self.declarations(name, span[0], at)
            if found:
                return found[-1]
            if "::" in span[3]:
                found = self.types.member(span[3].rsplit("::", 1)[0], name)
                if found:
                    return found
        found = self.file_declarations(name)
        return found[-1] if found else None

    def is_buffer(self, chain, at, form="name", depth=0):
        """Whether the chain at at names a byte buffer (or one its name or
        type tells)."""
        parts = re.split(r"\.|->", chain)
        own = parts[-1]
        if form in ("cast", "data") or tells(own):
            return True
        if len(parts) > 1:
            if own == "bytes":
                return True
            found = self.type_of(parts[0], at) if parts[0] else None
            for part in parts[1:-1]:
                found = found and self.types.member(found[1], part)
            found = found and self.types.member(found[1], own)
            if found:
                return found[0] in ("buffer", "telling")
            if own in self.types.record_members:
                return True
            return any(kind in ("buffer", "telling") for kind, _ in self.file_declarations(own))
        if depth > 1:
            return False
        found = self.type_of(own, at)
        return bool(found) and found[0] in ("buffer", "telling")

    def file_declarations(self, name):
        """The (kind, type) of the declarations of name outside any function of
        the file, and of its header."""
        if name not in self.outside:
            found = []
            start = 0
            for head, _, end, _ in self.spans + [(len(self.text), 0, len(self.text), "")]:
                found += self.declarations(name, start, head)
                start = end
            if self.header_path:
                found += self.types.file(self.header_path).file_declarations(name)
            self.outside[name] = found
        return self.outside[name]


def hits(root, path, types):
    """(offset, chain, literal, function) of every literal offset into a
    byte buffer in a file."""
    text = read(root, path)
    file = None
    found = []
    for pattern in (INDEX, PLUS):
        for m in pattern.finditer(text):
            literal = m.group(1)
            if number(literal) == 0:
                continue
            buffer = buffer_before(text, m.start())
            if not buffer:
                continue
            start, end, chain, form = buffer
            own = re.split(r"\.|->", chain)[-1]
            if form not in ("cast", "data") and CONSTANT.fullmatch(own):
                continue
            if file is None:
                file = types.file(path)
            if pattern is INDEX and form == "name" and (file.declared(end - len(own), end)
                                                        or NEW.search(text, max(0, start - 8), start)):
                # An array's size in its declaration or its allocation.
                continue
            if not file.is_buffer(chain.lstrip("."), m.start(), "name" if form == "begin" else form):
                continue
            span = file.function_at(m.start())
            found.append((start, chain.lstrip("."), literal, span[3] if span else None))
    return sorted(found)


def own_function(name):
    return name.split("::")[-1] if name else name


def check(root, allowed=None):
    """The problems of the tree, with the allow-list given (by default this
    file's)."""
    allowed = ALLOWED if allowed is None else allowed
    types = Types(root)
    problems = []
    used = set()
    for path in sources(root, "."):
        text = read(root, path)
        for offset, chain, literal, function in hits(root, path, types):
            excused = [n for n, (where, name, _) in enumerate(allowed)
                       if where == path and function and name in (function, own_function(function))]
            if excused:
                used.update(excused)
                continue
            within = f" in {function}" if function else ""
            problems.append(f"{path}:{line_of(text, offset)}: {chain} at the literal offset {literal}{within}: "
                            f"read or write the record's field")
    for n, (where, name, _) in enumerate(allowed):
        if n not in used:
            problems.append(f"{where}: the allow-list entry for {name} in {__file__} excuses nothing")
    return problems


def self_test():
    tree = {
        "records/mfi/R.h": "struct ZR_PD_INFO { uint16_t deviceId; uint8_t inquiryData[96]; uint8_t state; };\n"
                           "struct ZR_EVT { union { uint8_t bytes[96]; uint32_t words[24]; } args; };\n"
                           "struct Req { uint16_t devHandle; uint8_t lun[8]; };\n"
                           "struct PathPair { uint64_t sasAddress[2]; };\n"
                           "struct Phy { uint8_t sasAddress[8]; };\n"
                           "inline uint8_t a(const uint8_t* cdb) { return cdb[12]; }\n",
        "sim/devices/Command.h": "struct Command { const uint8_t* cdb; uint8_t length; };\n",
        # Each form of a byte buffer, by its type or its name.
        "commands/Bad.cpp": "void a() { uint8_t cdb[10] = {}; cdb[6] = 1; }\n"
                            "uint8_t b(const Header& header) { return header.bytes[21]; }\n"
                            "uint32_t c(const Page* buffer) { return be16(buffer->bytes + 2); }\n"
                            "void d(ZR_EVT* r) { std::memcpy(r->args.bytes + 4, &x, 4); }\n"
                            "uint8_t e(const std::vector<uint8_t>& resp) { return resp[9]; }\n"
                            "uint8_t f(std::array<uint8_t, 18> sense) { return sense[12]; }\n"
                            "uint8_t g(std::span<const uint8_t> s, unsigned char* u) { return s[3] + *(u + 5); }\n"
                            "void h() { std::byte b[4]; b[1] = {}; Bytes out; out[2] = 1; }\n"
                            "uint8_t i(const Rec& x) { auto* p = reinterpret_cast<const uint8_t*>(&x); return p[3]; }\n"
                            "std::string j(const ZR_PD_INFO& info) { return text(info.inquiryData + 16); }\n"
                            "void Sender::k() { m_cdb[4] = 1; }\n"
                            "uint8_t l(const Command& c) { return c.cdb[2]; }\n"
                            "uint8_t m(const Frames& r) { auto f = frameOf<Req>(r); return f.lun[1]; }\n"
                            "uint32_t n(const uint8_t* page) { return readU32(page + 12); }\n"
                            "uint8_t o(const std::vector<uint8_t>* response) { return (*response)[9]; }\n"
                            "uint16_t p(const Info& info) { return get<uint16_t>(info.data() + 4); }\n"
                            "void q(SmpAnswer smp) { smp[2u] = 1; }\n"
                            "int r(uint8_t* buffer) { return buffer[1] + (int)buffer[0x2]; }\n"
                            "uint8_t s(const Rec& x) { return ((const uint8_t*)&x)[1]; }\n"
                            "void t(Rec& x) { put(reinterpret_cast<uint8_t*>(&x) + 8); }\n",
        "commands/Sender.h": "class Sender { void k(); uint8_t m_cdb[16]; };\nusing Bytes = std::vector<uint8_t>;\n",
        "sim/devices/Bad.cpp": "void a(uint8_t* data) { data[4] = 1; }\n",
        # Array sizes, values, constants, strides, other types and texts.
        "commands/Ok.cpp": "void a(const uint8_t* cdb) { uint8_t sense[18] = {}; use(cdb[0], cdb + 0, cdb[i]); }\n"
                           "int b(int cdb, uint8_t count) { return cdb + 1 + count + 1; }\n"
                           "void c() { std::vector<uint8_t> images[3]; std::vector<std::vector<uint8_t>> list; "
                           "use(images[1].size(), list[1]); }\n"
                           "uint64_t d(const PathPair& a, uint64_t addresses[2]) { return a.sasAddress[1] + "
                           "addresses[1]; }\n"
                           "size_t e(const uint8_t* cdb) { return sizeof cdb + 1 + kCdbLength + 1; }\n"
                           "uint8_t* f() { return new uint8_t[64]; }\n"
                           "uint8_t g(const uint8_t* bytes, size_t i) { return *bytes + 1 + bytes[4 * i] + "
                           "*(bytes + 4 * i); }\n"
                           "char h() { char text[8] = {}; std::string name; return text[3] + name[1]; }\n"
                           "// cdb[6] and header.bytes[21] in a comment\n"
                           "const char* i = \"cdb[6]\";\n"
                           "struct S { uint8_t data[512]; const uint32_t (*pairs)[2]; };\n"
                           "size_t j(const char* const* arg) { return strlen(*arg) + 1; }\n",
        "commands/Shadow.cpp": "void a(const uint8_t* p) { use(p[0]); }\nint b(int p) { return p + 1; }\n",
        "base/LineFormat.cpp": "char* formatNumber(uint8_t* buffer) { return to_chars(buffer, buffer + 24).ptr; }\n"
                               "char* other(uint8_t* buffer) { return buffer + 25; }\n",
        "tests/T.cpp": "uint8_t a(const uint8_t* cdb) { return cdb[12]; }\n",
    }
    expected = {f"commands/Bad.cpp:{n}" for n in range(1, 21)} | {"commands/Sender.h:1", "sim/devices/Bad.cpp:1",
                                                                   "base/LineFormat.cpp:2"}
    expected.discard("commands/Sender.h:1")
    twice = {"commands/Bad.cpp:7", "commands/Bad.cpp:8", "commands/Bad.cpp:18"}
    allowed = [("base/LineFormat.cpp", "formatNumber", "a text buffer's end")]
    # The same tree where the excused offset is gone: its entry fails.
    without = dict(tree, **{"base/LineFormat.cpp": "char* formatNumber(char* buffer) { return end(buffer); }\n"})
    results = []
    for files in (tree, without):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            results.append(check(root, allowed))
    problems, unused = results
    found = {p.split(": ")[0] for p in problems}
    counts = {place: sum(1 for p in problems if p.startswith(place + ":")) for place in twice}
    stale = [p for p in unused if "excuses nothing" in p]
    if found != expected or counts != dict.fromkeys(twice, 2) or len(stale) != 1:
        print("\n".join(problems + unused))
        print(f"the check found {sorted(found)}, expected {sorted(expected)}; per line {counts}; "
              f"stale entries {stale}")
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
