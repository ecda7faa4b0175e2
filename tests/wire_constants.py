#!/usr/bin/env python3
"""Checks that wire constants are spelled by their one name, never as numbers.

usage: wire_constants.py [SOURCE_DIR]   check the tree (default: the current directory)
       wire_constants.py --self-test    check the checker on a small made-up tree

A file outside records/ and tests/ fails when it defines an integer constant
(constexpr or const, #define, an enumerator), or compares a variable with an
integer literal (== or != either way round, or a case label of a switch on
it), whose value is that of a constant of a family below and whose name tells
the family: one of the name's words (kRebootNeeded: reboot, needed; of a
member or a getter, its own name, or a part that runs from its object's name
into its own: ethernet.status) starts with a part the family lists. A family
of bits also fails a literal masked against such a variable (flags & 1), and
a family of a record field's codes a literal stored into one
(entry.location = 2). The words of a family's own names after its prefix
may tell it too (ZR_EVT_CODE_PD_STATE_CHANGE: kPdStateChange). A family
may yield to another: a name that tells the other tells none of its codes
(event.type is an MPI event type, no event code), and within the other's
own folder (the simulated HBA, whose events are all MPI events) its names
tell the other instead. A family that lists no parts (the opcodes) fails any
literal of its values, wherever it is written. The constants' values are read
from their headers, so a family grows with them. Zero is left out: it is
every family's "none" or success, and a test against it spells no code. A
name of a measure, and a name the table of exceptions excuses, tell no
family. Within records/ and the kinds' header, a family names each value
once.

A record read by field fails a literal offset of one of its fields (the
offsets its header asserts, other than 0) added to or indexing a buffer
whose name tells the record (ethernetPage + 124, ethernetPage[8]), or any
buffer within a function whose name tells it (printEthernetInfo: page[8]),
or first in a table's row there ({124, "HostName"}), and a constant whose
name tells the record and whose value is such an offset.
"""
import functools
import os
import re
import sys
import tempfile

# Family: where its constants live (a folder read whole, or one header), the
# prefix of their names (a regular expression), the name parts that tell a
# constant or a variable of the family (None: every literal is one), and
# maybe the uses besides definitions and comparisons that fail: "masks" (a
# family of bits), "stores" (the codes of a record's field), and "named" (the
# words of its names after the prefix tell it as well).
BITS, FIELD, NAMED = {"masks"}, {"stores"}, {"named"}
FAMILIES = [
    ("firmware status", "records", "ZR_STATUS_", ["status", "reboot", "pending"]),
    ("library status", "records", "HL_ERR_", ["status"]),
    ("controller kind", "transport/ControllerTypes.h", "CTRL_TYPE_", ["kind", "ctrl+type", "controller+type"]),
    ("interface code", "records", "INTF_TYPE_", ["intf", "interface"]),
    ("access policy", "records", "ZR_LD_ACCESS_(?!STATUS_)", ["access"]),
    ("access-policy status", "records", "ZR_LD_ACCESS_STATUS_", ["access+policy+status", "access+status"]),
    ("disk-cache policy", "records", "ZR_LD_DISK_CACHE_", ["disk+cache", "pd+cache"]),
    # A length named beside its opcode (..._SIZE) is no opcode.
    ("opcode", "records", r"ZR_DCMD_(?!\w*SIZE\b)", None),
    ("connector location", "records", "ZR_CONNECTOR_LOCATION_", ["location"], FIELD),
    ("manufacturing page 7 location", "records", "MPI_MANUFACTURING7_LOCATION_", ["location"], FIELD),
    ("SAS link speed", "records", "ZR_SAS_SPEED_", ["link+speed", "sas+speed"], FIELD),
    ("cache-module retention", "records", "ZR_BBU_RETENTION_", ["retention"], FIELD),
    ("cache-module service life", "records", "ZR_BBU_SERVICE_LIFE_", ["service+life"], FIELD),
    ("cache-module learn flag", "records", "ZR_BBU_MODE_LEARN_", ["learn+flag"], BITS | FIELD),
    ("Ethernet status bit", "records", "MPI_ETHERNET0_STATUS_", ["ethernet+status"], BITS | FIELD),
    ("Ethernet media-state bits", "records", "MPI_ETHERNET0_MEDIA_", ["media+state"], BITS | FIELD),
    ("spare type", "records", "ZR_SPARE_", ["spare+type", "spare+dedicated", "spare+revertible", "spare+encl"],
     BITS | FIELD),
    ("event code", "records", "ZR_EVT_CODE_", ["evt", "event", "evt+code", "event+code"], NAMED),
    # The event data's own codes (discovery and topology reasons) are no types.
    ("MPI event type", "records", "MPI_EVENT_(?!SAS_DISC_|SAS_TOPO_)", ["event+type", "evt+type"], NAMED),
]

# A family that yields to another: a name that tells the other tells none of
# its codes, and within the folder given its names tell the other instead.
YIELDS = [("event code", "MPI event type", "sim/it/")]

# Records read by field: the struct, its header, and the name parts that
# tell a buffer or a function of it.
RECORDS = [
    ("MpiEthernetPage0", "records/mpi/MpiPages.h", ["ethernet"]),
    ("MpiPcieIoUnitPage1", "records/mpi/MpiDevicePages.h", ["pcie+io+unit+page+1", "pcie+io+unit+pg+1"]),
    ("MpiManufacturingPage11", "records/mpi/MpiPages.h", ["htb", "host+trace"]),
]

# Name parts of a measure (kStatusBytes, statusCount): no family's code.
MEASURES = ["size", "byte", "offset", "count", "length", "index", "width"]

# Names that hold a family's name part but belong to another code: file,
# name (a regular expression matched whole), the values excused (None: any),
# and the reason. An entry that excuses nothing fails the check.
EXCEPTIONS = [
    ("model/ModelTypes.h", r"kControllerStatus\w+", None, "the model's controller state"),
    ("transport/HostlinkDp.h", r"STATUS_LIB_UNBOUND", None, "the transport's own status"),
    ("commands/common/PSOCHandler.cpp", r"status", {2}, "the image file reader's end of file"),
    ("commands/raid/controller/ScrtyCp.cpp", r"reboot", {1}, "a flag"),
    ("hba/library/HlPassThruSenders.cpp", r"kSmp1SasStatus", None, "a byte offset"),
    ("hba/library/HlHealth.h", r"HL_EVENT_AREA_RECORDS", None, "the event area's room in records"),
    ("sim/devices/DeviceCommand.h", r"kAtaStatusError", None, "an ATA status register bit"),
    ("commands/raid/controller/CtFlshCp.h", r"kFlashKind\w+", None, "the kinds of flash image"),
    ("commands/raid/controller/StCtPrCpLinkConfig.cpp", r"kKind\w+", None, "the kinds of link configuration"),
    ("transport/DpParams.h", r"DP_KIND_\w+", None, "the kinds of request"),
    ("hba/library/HlDeviceCache.h", r"HL_ENCL_KIND_\w+", None, "the kinds of enclosure"),
    ("hba/library/HlTopology.cpp", r"kSwitchLevelKind", None, "a topology level"),
    ("hba/library/HlEnclosure.cpp", r"kKindOwnSesProcessor", None, "an enclosure element kind"),
    ("json/UnknownElement.h", r"k\w+Kind", None, "the kinds of document element"),
    ("mfi/VdDataMfiOperations.cpp", r"(recon\.)?kind", {1, 2}, "the kinds of reconstruction"),
    ("sim/hostlink/LdOperationAnswers.cpp", r"recon\.kind", {1, 2}, "the kinds of reconstruction"),
    ("sim/hostlink/BackgroundOperations.cpp", r"kind", {1, 2}, "the kinds of reconstruction"),
    ("commands/hba/common/ITUtilsEvents.cpp", r"kGetEvents", None, "a sub-command of the event request"),
    ("commands/raid/controller/SwAliLogCpSections.cpp", r"eventClass", None, "an event's class"),
]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".y", ".l", ".def", ".inc")
SKIPPED = {"records", "tests", "tools", "cmake", ".git", ".ci"}

LITERAL = r"(?<![\w.'])(0[xX][0-9a-fA-F]+|\d+)(?:[uU][lL]{0,2}|[lL]{1,2}[uU]?)?(?![\w.'])"
NAME = r"[A-Za-z_]\w*"
# A variable: a name, maybe a member of another, maybe a getter's call.
VARIABLE = rf"(?<![\w.>])({NAME}(?:\s*(?:\.|->)\s*{NAME})*)\b(?:\s*\(\s*\))?"
DEFINITIONS = [
    re.compile(rf"\b(?:constexpr|const)\b[^;{{}}()=]*?\b({NAME})\s*(?:=\s*|\{{\s*){LITERAL}\s*\}}?\s*[;,]"),
    re.compile(rf"^[ \t]*#[ \t]*define[ \t]+({NAME})[ \t]+\(?{LITERAL}\)?[ \t]*$", re.M),
]
ENUM_BODY = re.compile(r"\benum\b[^{;]*\{([^{}]*)\}")
ENUMERATOR = re.compile(rf"\b({NAME})\s*=\s*{LITERAL}\s*(?=,|$)")
# A comparison, and on either side of it a variable or a literal: the
# literal on the left where it starts an operand, the variable on the right
# where it is not the start of a longer expression.
COMPARISON = re.compile(r"[!=]=")
LEFT_VARIABLE = re.compile(rf"{VARIABLE}\s*\Z")
LEFT_LITERAL = re.compile(rf"(?:^|(?<=[(,;{{}}&|?:=!])|(?<=\breturn))\s*{LITERAL}\s*\Z", re.M)
RIGHT_LITERAL = re.compile(rf"\s*{LITERAL}")
RIGHT_VARIABLE = re.compile(rf"\s*{VARIABLE}(?!\s*(?:\(\s*[^)]|\[|\.|->))")
# A mask (&, |, not && or ||, maybe compound) and a plain assignment.
MASK = re.compile(r"(?<![&|])[&|]=?(?![&|])")
STORE = re.compile(r"(?<![=!<>+\-*/%&|^~])=(?!=)")
SWITCH = re.compile(rf"\bswitch\s*\(\s*{VARIABLE}\s*\)\s*\{{")
CASE = re.compile(rf"\bcase\s+{LITERAL}\s*:")


def number(text):
    return int(text, 16) if text[:2] in ("0x", "0X") else int(text, 8) if len(text) > 1 and text[0] == "0" else int(text)


# Comments, raw strings, strings and character literals (not a digit
# separator's quote).
HIDDEN = re.compile(r"""//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|(?<!\w)'(?:\\.|[^'\\\n])*'""", re.S)


def strip(text):
    """The text with its comments and string and character literals blanked,
    line breaks kept."""
    return HIDDEN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


@functools.lru_cache(maxsize=None)
def name_parts(name):
    """The words of a name, lower case: kRebootNeeded gives k, reboot, needed."""
    words = []
    for piece in re.split(r"[^A-Za-z0-9]+", name):
        words += [w.lower() for w in re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|\d+", piece)]
    return tuple(words)


@functools.lru_cache(maxsize=None)
def holds(name, parts, measures=True, last=0):
    """Whether the name's words hold one of the parts, ending within its last
    words (from the last-th word on)."""
    words = name_parts(name)
    if measures and any(w.startswith(m) for w in words for m in MEASURES):
        return False
    for part in parts:
        wanted = part.split("+")
        for k in range(max(0, last - len(wanted) + 1), len(words) - len(wanted) + 1):
            if all(words[k + m].startswith(w) for m, w in enumerate(wanted)):
                return True
    return False


def sources(root, top):
    """The source files under top (a folder or one file), relative to root."""
    path = os.path.join(root, top)
    if os.path.isfile(path):
        yield top
        return
    for directory, subdirs, files in os.walk(path):
        rel_dir = os.path.relpath(directory, root)
        if rel_dir == ".":
            subdirs[:] = [d for d in subdirs if d not in SKIPPED and not d.startswith("build")]
        subdirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")


@functools.lru_cache(maxsize=None)
def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return strip(f.read())


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def family_values(root, problems):
    """Per family, its name parts and a map from value to the names that carry it."""
    families = []
    for label, home, prefix, parts, *forms in FAMILIES:
        values = {}
        forms = forms[0] if forms else set()
        pattern = re.compile(rf"\b((?:{prefix})\w+)(?:\s*=\s*|[ \t]+\(?){LITERAL}(?=\)?\s*[;,}}\n])")
        if os.path.exists(os.path.join(root, home)):
            for path in sources(root, home):
                text = read(root, path)
                for match in pattern.finditer(text):
                    value = number(match.group(2))
                    if values.get(value):
                        problems.append(f"{path}:{line_of(text, match.start())}: {match.group(1)} names the "
                                        f"{label} {value} that {', '.join(values[value])} names already")
                    values.setdefault(value, []).append(match.group(1))
        values.pop(0, None)
        if parts is not None and "named" in forms:
            names = {name for named in values.values() for name in named}
            parts = parts + sorted({"+".join(name_parts(re.sub(rf"^(?:{prefix})", "", n))) for n in names})
        families.append((label, parts and tuple(parts), values, forms))
    return families


def tells(path, name, label, parts_of):
    """Whether a variable's name in a file tells a family, after the yields;
    parts_of maps each family to its name parts."""
    for taker, giver, folder in YIELDS:
        if label == taker and (path.startswith(folder) or told(name, parts_of[giver])):
            return False
        if label == giver and path.startswith(folder) and told(name, parts_of[taker]):
            return True
    return told(name, parts_of[label])


def record_offsets(root, problems):
    """Per record read by field, its name parts and a map from each field
    offset its header asserts (other than 0) to the field."""
    records = []
    for record, header, parts in RECORDS:
        pattern = re.compile(
            rf"static_assert\(\s*offsetof\(\s*{record}\s*,\s*({NAME})\s*\)\s*==\s*{LITERAL}\s*\)")
        offsets = {}
        if os.path.exists(os.path.join(root, header)):
            for m in pattern.finditer(read(root, header)):
                offsets[number(m.group(2))] = m.group(1)
        offsets.pop(0, None)
        if not offsets and os.path.exists(os.path.join(root, header)):
            problems.append(f"{header}: asserts no field offset of {record}")
        records.append((record, tuple(parts), offsets))
    return records


def excepted(path, name, value, used):
    for n, (where, pattern, values, _) in enumerate(EXCEPTIONS):
        if path == where and re.fullmatch(pattern, name) and (values is None or value in values):
            used.add(n)
            return True
    return False


def operands(text, operators, what, either_way=True):
    """(offset, name, literal, what) of each variable and literal on the two
    sides of an operator (the variable on the left only, unless either_way)."""
    found = []
    for op in operators.finditer(text):
        left, right = max(0, op.start() - 200), op.end()
        # The anchored match first: it rules most operators out cheaply.
        literal = RIGHT_LITERAL.match(text, right)
        variable = literal and LEFT_VARIABLE.search(text, left, op.start())
        if either_way and not (variable and literal):
            variable = RIGHT_VARIABLE.match(text, right)
            literal = variable and LEFT_LITERAL.search(text, max(0, op.start() - 40), op.start())
        if variable and literal:
            found.append((min(variable.start(1), literal.start(1)), variable.group(1), literal.group(1), what))
    return found


def uses(text):
    """(offset, name, literal, what) of every definition, comparison, mask
    and store in a stripped text."""
    found = []
    for pattern in DEFINITIONS:
        for m in pattern.finditer(text):
            found.append((m.start(1), m.group(1), m.group(2), "defines"))
    for body in ENUM_BODY.finditer(text):
        for m in ENUMERATOR.finditer(body.group(1)):
            found.append((body.start(1) + m.start(1), m.group(1), m.group(2), "defines"))
    found += operands(text, COMPARISON, "compares")
    found += operands(text, MASK, "masks")
    found += operands(text, STORE, "stores", either_way=False)
    switches = []
    for m in SWITCH.finditer(text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        switches.append((m.end(), i, m.group(1)))
    for m in CASE.finditer(text):
        inner = [s for s in switches if s[0] <= m.start() < s[1]]
        if inner:
            found.append((m.start(1), max(inner)[2], m.group(1), "compares"))
    return found


def told(name, parts, measures=True):
    """Whether a variable's name tells the parts: a member or a getter by its
    own name, or by a part that runs from its object's name into its own
    (ethernet.status: ethernet+status)."""
    own = re.split(r"\.|->", name)[-1]
    return holds(name, parts, measures, len(name_parts(name)) - len(name_parts(own)))


KEYWORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "alignas", "decltype",
            "static_assert", "noexcept", "defined"}
# A function by its own name (after any class or namespace).
FUNCTION = re.compile(rf"\b({NAME})\s*\(")
FUNCTION_BODY = re.compile(r"\s*(?:(?:const|noexcept|override|final)\b\s*)*\{")
OFFSET_PLUS = re.compile(rf"(?<!\+)\+(?![+=])\s*{LITERAL}(?!\s*(?:[*/%]|<<|>>))")
OFFSET_INDEX = re.compile(rf"\[\s*{LITERAL}\s*\]")
# The first value of a table's row: {124, "Host"}.
OFFSET_ROW = re.compile(rf"\{{\s*{LITERAL}\s*[,}}]")


def closing(text, i, opening, close):
    """The offset past the bracket that closes the one before i."""
    depth = 1
    while i < len(text) and depth:
        depth += {opening: 1, close: -1}.get(text[i], 0)
        i += 1
    return i


def functions(text, records):
    """(record, name, start, end) of each body of a function whose name tells
    a record, in a stripped text."""
    calls = [(m.group(1), m.end()) for m in FUNCTION.finditer(text) if m.group(1) not in KEYWORDS]
    names = {name for name, _ in calls}
    for record in records:
        telling = {name for name in names if holds(name, record[1], measures=False)}
        for name, end in calls:
            if name in telling:
                body = FUNCTION_BODY.match(text, closing(text, end, "(", ")"))
                if body:
                    yield record, name, body.end(), closing(text, body.end(), "{", "}")


def record_reads(path, text, found, records):
    """The literal field offsets of the records read by field in a stripped
    text, whose uses (of uses()) are found."""
    problems = {}

    def fail(offset, literal, record, offsets, where):
        value = number(literal)
        if value in offsets:
            problems.setdefault(offset, f"{path}:{line_of(text, offset)}: {where} {literal}, the offset of "
                                        f"{record}'s {offsets[value]}; read it by field")

    every = {value for _, _, offsets in records for value in offsets}
    for (record, _, offsets), name, start, end in functions(text, records):
        for pattern in (OFFSET_PLUS, OFFSET_INDEX, OFFSET_ROW, *DEFINITIONS):
            for m in pattern.finditer(text, start, end):
                group = 2 if pattern in DEFINITIONS else 1
                fail(m.start(group), m.group(group), record, offsets, f"{name} reads")
    for pattern in (OFFSET_PLUS, OFFSET_INDEX):
        for m in pattern.finditer(text):
            if number(m.group(1)) not in every:
                continue
            buffer = LEFT_VARIABLE.search(text, max(0, m.start() - 200), m.start())
            for record, parts, offsets in records:
                if buffer and told(re.sub(r"\s+", "", buffer.group(1)), parts, measures=False):
                    fail(buffer.start(1), m.group(1), record, offsets, f"{buffer.group(1)} reads")
    for offset, name, literal, what in found:
        for record, parts, offsets in records:
            if what == "defines" and holds(name, parts, measures=False):
                fail(offset, literal, record, offsets, f"{name} copies")
    return [problems[k] for k in sorted(problems)]


def check(root):
    problems = []
    families = family_values(root, problems)
    records = record_offsets(root, problems)
    everywhere = [family for family in families if family[1] is None]
    parts_of = {family[0]: family[1] for family in families}
    homes = {family[1] for family in FAMILIES}
    used = set()
    for path in sources(root, "."):
        if path in homes:
            continue
        text = read(root, path)
        for m in re.finditer(LITERAL, text):
            value = number(m.group(1))
            for label, parts, values, _ in everywhere:
                if value in values:
                    problems.append(f"{path}:{line_of(text, m.start())}: writes {m.group(1)}, the "
                                    f"{label} {' or '.join(values[value])}")
        reported = set()
        found = sorted(set(uses(text)))
        for offset, name, literal, what in found:
            name = re.sub(r"\s+", "", name)
            value = number(literal)
            for label, parts, values, forms in families:
                if parts is None or what in ("masks", "stores") and what not in forms:
                    continue
                if (offset, label) in reported:
                    continue
                if value in values and tells(path, name, label, parts_of) and not excepted(path, name, value, used):
                    reported.add((offset, label))
                    problems.append(f"{path}:{line_of(text, offset)}: {what} {name} with {literal}, the "
                                    f"{label} {' or '.join(values[value])}")
        problems += record_reads(path, text, found, records)
    for n, (where, pattern, _, _) in enumerate(EXCEPTIONS):
        if n not in used and os.path.exists(os.path.join(root, where)):
            problems.append(f"{where}: the exception for {pattern} in {__file__} excuses nothing")
    return problems


def self_test():
    tree = {
        "records/mfi/ZrStatus.h": "constexpr uint32_t ZR_STATUS_OK = 0;\n"
                                  "constexpr uint32_t ZR_STATUS_REBOOT_REQUIRED = 116;\n"
                                  "constexpr uint32_t ZR_STATUS_SCSI_ERROR = 0x2D;\n",
        "records/hostlink/HlStatus.h": "constexpr uint32_t HL_ERR_INVALID_CTRL = 0x800A;\n",
        "records/mfi/ZrIntf.h": "enum : uint8_t { INTF_TYPE_SAS = 2, INTF_TYPE_SATA = 3 };\n"
                                "constexpr uint8_t INTF_TYPE_SATA_AGAIN = 3;\n",
        "transport/ControllerTypes.h": "constexpr uint16_t CTRL_TYPE_ZR_HWR = 7;\n"
                                       "constexpr uint16_t CTRL_TYPE_HL_IT = 15;\n",
        "records/mfi/ZrConfig.h": "constexpr uint8_t ZR_LD_ACCESS_RW = 0;\n"
                                  "constexpr uint8_t ZR_LD_ACCESS_BLOCKED = 3;\n"
                                  "constexpr uint8_t ZR_LD_ACCESS_HIDDEN = 15;\n"
                                  "constexpr uint8_t ZR_LD_ACCESS_STATUS_BLOCKED = 1;\n"
                                  "constexpr uint8_t ZR_LD_DISK_CACHE_ENABLED = 1;\n"
                                  "constexpr uint8_t ZR_LD_DISK_CACHE_DISABLED = 2;\n"
                                  "constexpr uint8_t ZR_SPARE_DEDICATED = 0x01;\n"
                                  "constexpr uint8_t ZR_SPARE_REVERTIBLE = 0x02;\n",
        "records/mfi/ZrLdInfo.h": "constexpr uint32_t ZR_DCMD_LD_GET_INFO = 0x03020000;\n"
                                  "constexpr uint32_t ZR_DCMD_LD_GET_INFO_SIZE = 384;\n"
                                  "constexpr uint32_t ZR_DCMD_LD_INFO_AGAIN = 0x03020000;\n",
        "commands/Bad.cpp": "constexpr int kRebootNeeded = 116;\n"
                            "static constexpr uint32_t kStatusScsi{0x2Du};\n"
                            "#define PENDING_STATUS 0x74\n"
                            "enum { kIntfSas = 2, kIntfSata = 3 };\n"
                            "void f() {\n"
                            "  if (status == 116) {}\n"
                            "  if (0x74U != cmd->fwStatus) {}\n"
                            "  if (controllerKind == 15 || kind != 7) {}\n"
                            "  if (pd.getIntfType() == 3) {}\n"
                            "  switch (ctrlType) {\n"
                            "  case 0x0F: break;\n"
                            "  }\n"
                            "}\n"
                            "bool g(uint32_t libStatus) { return libStatus == 0x800A; }\n"
                            "constexpr uint8_t kHiddenAccess = 15;\n"
                            "bool h(const Vd& vd) { return vd.access() == 3 || vd.accessPolicyStatus == 1; }\n"
                            "bool k() { return pdCachePolicy != 2 && diskCache == 1; }\n"
                            "constexpr Rule kRules[] = {{0x03020000, 384}};\n"
                            "void m() { send(50462720u); }\n",
        "sim/hostlink/Bad.cpp": "  switch (status) {\n  case 45:\n    switch (x) { case 116: break; }\n  }\n",
        # A record's field codes and bits, and a record read by offset.
        "records/mfi/ZrSasTopology.h": "constexpr uint8_t ZR_CONNECTOR_LOCATION_INTERNAL = 2;\n"
                                       "constexpr uint8_t ZR_CONNECTOR_LOCATION_EXTERNAL = 3;\n",
        "records/mpi/MpiPages.h": "static_assert(offsetof(MpiEthernetPage0, reserved0) == 0);\n"
                                  "static_assert(offsetof(MpiEthernetPage0, numInterfaces) == 8);\n"
                                  "static_assert(offsetof( MpiEthernetPage0, hostName ) == 0x7C);\n"
                                  "constexpr uint32_t MPI_ETHERNET0_STATUS_ENABLED = 0x1;\n",
        "commands/BadFields.cpp": "bool a(const ZR_SAS_CONNECTOR& entry) { return entry.location == 3; }\n"
                                  "void b(ZR_SAS_CONNECTOR& entry) { entry.location = 2; }\n"
                                  "uint8_t connectorLocation = 3;\n"
                                  "bool c(const MpiEthernetPage0& ethernet) { return ethernet.status & 1; }\n"
                                  "bool d(uint32_t ethernetStatus) { return (1 & ethernetStatus) != 0; }\n"
                                  "int ITUtils::printEthernetInfo(const uint8_t* page) const\n"
                                  "{ return page[8] + get<uint32_t>(page + 124u); }\n"
                                  "int printEthernetInfo() { static const Row kRows[] = {{0x7C, \"Host\"}}; }\n"
                                  "char e(const uint8_t* ethernetPage) { return ethernetPage[8]; }\n"
                                  "constexpr size_t kEthernetHostNameOffset = 124;\n",
        "commands/OkFields.cpp": "bool a(uint8_t status) { return (status & 1) != 0 && (flags & 2); }\n"
                                 "void b(uint32_t& status) { status = 2; location |= 2; }\n"
                                 "bool c(const Bbu* bbuStatus) { return bbuStatus->batteryType == 116; }\n"
                                 "bool d(const uint8_t* page) { return page[8] == page[124] && location <= 3; }\n"
                                 "int printEthernetInfo(const uint8_t* page) { return page[k] + page[9] + 8 * 2; }\n"
                                 "int printEthernetInfo() { f(a, 8); return g({9, 8}) >> 8; }\n"
                                 "constexpr size_t kEthernetPageBytes = 156;\n"
                                 "void f() { if (x == 124) {} location = ZR_CONNECTOR_LOCATION_INTERNAL; }\n",
        # Spare types, event codes and MPI event types; the event data's own
        # codes are no types.
        "records/mfi/ZrEvent.h": "constexpr uint32_t ZR_EVT_CODE_FLASH_COMPLETE = 22;\n"
                                 "constexpr uint32_t ZR_EVT_CODE_PD_STATE_CHANGE = 114;\n",
        "records/mpi/MpiEvents.h": "constexpr uint32_t MPI_EVENT_SAS_DISCOVERY = 0x16;\n"
                                   "constexpr uint32_t MPI_EVENT_SAS_TOPOLOGY_CHANGE_LIST = 0x1C;\n"
                                   "constexpr uint8_t MPI_EVENT_SAS_DISC_RC_STARTED = 0x01;\n"
                                   "constexpr uint8_t MPI_EVENT_SAS_TOPO_RC_TARG_ADDED = 0x01;\n",
        "commands/BadEvents.cpp": "bool a(const ZR_SPARE* spare) { return spare->spareType & 1; }\n"
                                  "void b(ZR_SPARE& spare) { spare.spareType = 2; }\n"
                                  "constexpr uint32_t kPdStateChange = 114;\n"
                                  "bool c(const ZR_EVT_RECORD& event) { return event.code == 114 || 22 != evtCode; }\n"
                                  "void d(uint32_t eventType) { switch (eventType) { case 0x16: break; } }\n"
                                  "bool e(const ItDriverEvent& event) { return event.type == 0x1C; }\n"
                                  "constexpr uint32_t kFlashCompleteEvent = 22;\n"
                                  "constexpr uint8_t kSpareRevertible = 2;\n",
        "sim/it/BadEvents.cpp": "constexpr uint32_t kDiscoveryEvent = 0x16;\n",
        "commands/OkEvents.cpp": "bool a(uint32_t code) { return code == 114 || eventCount == 22; }\n"
                                 "constexpr uint32_t kPdState = 114;\n"
                                 "bool b(const ItDriverEvent& event) { return event.type == 114; }\n"
                                 "bool c(const ZR_SPARE& s) { return s.spareType & ZR_SPARE_DEDICATED || flags & 1; }\n"
                                 "void d(ZR_SPARE& s) { s.spareType = ZR_SPARE_REVERTIBLE; }\n",
        "sim/it/OkEvents.cpp": "bool a(uint32_t event) { return event == 114; }\n",
        # Names of no family, values of no family, zero, arithmetic and texts.
        "commands/Ok.cpp": "constexpr int kRebootNeeded = ZR_STATUS_REBOOT_REQUIRED;\n"
                           "constexpr int kRetries = 116;\n"
                           "constexpr int kStatusWidth = 117;\n"
                           "constexpr int kStatusBytes = 116;\n"
                           "// constexpr int kRebootRequired = 116;\n"
                           "const char* t = \"status == 116\";\n"
                           "void f() {\n"
                           "  if (status == 0 || kind != 0) {}\n"
                           "  if (state == 116 || count == 15) {}\n"
                           "  if (x + 116 == rebootNeeded || 2 == intfType(x)) {}\n"
                           "  if ((status & 0xFF) == 116) {}\n"
                           "  if (status == ZR_STATUS_REBOOT_REQUIRED) {}\n"
                           "  switch (state) { case 116: break; }\n"
                           "  if (accessPolicy == 1 || diskCache == 3 || status == ZR_LD_ACCESS_STATUS_BLOCKED) {}\n"
                           "  send(ZR_DCMD_LD_GET_INFO, 384, \"0x03020000\");  // 0x03020000\n"
                           "}\n",
        "model/ModelTypes.h": "constexpr int kControllerStatusFailed = 45;\n",
        # An exception whose file no longer needs it.
        "transport/HostlinkDp.h": "constexpr int32_t STATUS_CTRL_BUSY = 250;\n",
        "tests/T.cpp": "constexpr int kRebootNeeded = 116;\n",
        "records/mfi/ZrOther.h": "constexpr int kRebootNeeded = 116;\n",
    }
    expected = {
        "records/mfi/ZrIntf.h:2", "records/mfi/ZrLdInfo.h:3", "commands/Bad.cpp:1", "commands/Bad.cpp:2",
        "commands/Bad.cpp:3", "commands/Bad.cpp:4", "commands/Bad.cpp:6", "commands/Bad.cpp:7",
        "commands/Bad.cpp:8", "commands/Bad.cpp:9", "commands/Bad.cpp:11", "commands/Bad.cpp:14",
        "commands/Bad.cpp:15", "commands/Bad.cpp:16", "commands/Bad.cpp:17", "commands/Bad.cpp:18",
        "commands/Bad.cpp:19", "sim/hostlink/Bad.cpp:2", "transport/HostlinkDp.h",
        "commands/BadFields.cpp:1", "commands/BadFields.cpp:2", "commands/BadFields.cpp:3",
        "commands/BadFields.cpp:4", "commands/BadFields.cpp:5", "commands/BadFields.cpp:7",
        "commands/BadFields.cpp:8", "commands/BadFields.cpp:9", "commands/BadFields.cpp:10",
        # A record whose header no longer asserts its fields (page 11's).
        "records/mpi/MpiPages.h",
        "commands/BadEvents.cpp:1", "commands/BadEvents.cpp:2", "commands/BadEvents.cpp:3",
        "commands/BadEvents.cpp:4", "commands/BadEvents.cpp:5", "commands/BadEvents.cpp:6",
        "commands/BadEvents.cpp:7", "commands/BadEvents.cpp:8", "sim/it/BadEvents.cpp:1",
    }
    # Lines that hold two places (kind == 15 and kind != 7, two enumerators).
    twice = {"commands/Bad.cpp:4", "commands/Bad.cpp:8", "commands/Bad.cpp:16", "commands/Bad.cpp:17",
             "commands/BadFields.cpp:7", "commands/BadEvents.cpp:4"}
    # Lines that fail once, as the family given: an MPI event type is no event
    # code, and the simulated HBA's events are MPI events.
    once = {"commands/BadEvents.cpp:1": "spare type", "commands/BadEvents.cpp:2": "spare type",
            "commands/BadEvents.cpp:3": "event code", "commands/BadEvents.cpp:5": "MPI event type",
            "commands/BadEvents.cpp:6": "MPI event type", "commands/BadEvents.cpp:7": "event code",
            "sim/it/BadEvents.cpp:1": "MPI event type"}
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        problems = check(root)
    found = {p.split(": ")[0] for p in problems}
    counts = {place: sum(1 for p in problems if p.startswith(place + ":")) for place in twice}
    families = {place: [p.split(", the ")[-1] for p in problems if p.startswith(place + ":")] for place in once}
    wrong = {place: got for place, got in families.items()
             if len(got) != 1 or not got[0].startswith(once[place] + " ")}
    if found != expected or counts != dict.fromkeys(twice, 2) or wrong:
        print("\n".join(problems))
        print(f"the check found {sorted(found)}, expected {sorted(expected)}; per line {counts}; "
              f"of the wrong family or more than once {wrong}")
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
