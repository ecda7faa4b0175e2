#!/usr/bin/env python3
"""Checks that wire constants are spelled by their one name, never as numbers.

usage: wire_constants.py [SOURCE_DIR]   check the tree (default: the current directory)
       wire_constants.py --self-test    check the checker on a small made-up tree

A file outside records/ and tests/ fails when it defines an integer constant
(constexpr or const, #define, an enumerator), or compares a variable with an
integer literal (== or != either way round, or a case label of a switch on
it), whose value is that of a constant of a family below and whose name tells
the family: one of the name's words (kRebootNeeded: reboot, needed; of a
member or a getter, its own name) starts with a part the family lists. A
family that lists no parts (the opcodes) fails any literal of its values,
wherever it is written. The constants' values are read from their headers, so
a family grows with them. Zero is left out: it is every family's "none" or
success, and a test against it spells no code. A name of a measure, and a
name the table of exceptions excuses, tell no family. Within records/ and the
kinds' header, a family names each value once.
"""
import os
import re
import sys
import tempfile

# Family: where its constants live (a folder read whole, or one header), the
# prefix of their names (a regular expression), and the name parts that tell
# a constant or a variable of the family (None: every literal is one).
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
    ("hba/library/HlEventMap.cpp", r"status", {1, 2, 3}, "a PHY's change in a topology event"),
    ("hba/library/HlPassThruSenders.cpp", r"kSmp1SasStatus", None, "a byte offset"),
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


def name_parts(name):
    """The words of a name, lower case: kRebootNeeded gives k, reboot, needed."""
    words = []
    for piece in re.split(r"[^A-Za-z0-9]+", name):
        words += [w.lower() for w in re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|\d+", piece)]
    return words


def holds(name, parts):
    words = name_parts(name)
    if any(w.startswith(m) for w in words for m in MEASURES):
        return False
    for part in parts:
        wanted = part.split("+")
        for k in range(len(words) - len(wanted) + 1):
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


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return strip(f.read())


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def family_values(root, problems):
    """Per family, its name parts and a map from value to the names that carry it."""
    families = []
    for label, home, prefix, parts in FAMILIES:
        values = {}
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
        families.append((label, parts, values))
    return families


def excepted(path, name, value, used):
    for n, (where, pattern, values, _) in enumerate(EXCEPTIONS):
        if path == where and re.fullmatch(pattern, name) and (values is None or value in values):
            used.add(n)
            return True
    return False


def uses(text):
    """(offset, name, literal, what) of every definition and comparison in a stripped text."""
    found = []
    for pattern in DEFINITIONS:
        for m in pattern.finditer(text):
            found.append((m.start(1), m.group(1), m.group(2), "defines"))
    for body in ENUM_BODY.finditer(text):
        for m in ENUMERATOR.finditer(body.group(1)):
            found.append((body.start(1) + m.start(1), m.group(1), m.group(2), "defines"))
    for op in COMPARISON.finditer(text):
        left, right = max(0, op.start() - 200), op.end()
        variable, literal = LEFT_VARIABLE.search(text, left, op.start()), RIGHT_LITERAL.match(text, right)
        if not (variable and literal):
            literal, variable = LEFT_LITERAL.search(text, left, op.start()), RIGHT_VARIABLE.match(text, right)
        if variable and literal:
            found.append((min(variable.start(1), literal.start(1)), variable.group(1), literal.group(1), "compares"))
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


def check(root):
    problems = []
    families = family_values(root, problems)
    homes = {home for _, home, _, _ in FAMILIES}
    used = set()
    for path in sources(root, "."):
        if path in homes:
            continue
        text = read(root, path)
        for m in re.finditer(LITERAL, text):
            value = number(m.group(1))
            for label, parts, values in families:
                if parts is None and value in values:
                    problems.append(f"{path}:{line_of(text, m.start())}: writes {m.group(1)}, the "
                                    f"{label} {' or '.join(values[value])}")
        for offset, name, literal, what in sorted(set(uses(text))):
            name = re.sub(r"\s+", "", name)
            # A member or a getter is told by its own name.
            last = re.split(r"\.|->", name)[-1]
            value = number(literal)
            for label, parts, values in families:
                if parts is None:
                    continue
                if value in values and holds(last, parts) and not excepted(path, name, value, used):
                    problems.append(f"{path}:{line_of(text, offset)}: {what} {name} with {literal}, the "
                                    f"{label} {' or '.join(values[value])}")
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
                                  "constexpr uint8_t ZR_LD_DISK_CACHE_DISABLED = 2;\n",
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
    }
    # Lines that hold two places (kind == 15 and kind != 7, two enumerators).
    twice = {"commands/Bad.cpp:4", "commands/Bad.cpp:8", "commands/Bad.cpp:16", "commands/Bad.cpp:17"}
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        problems = check(root)
    found = {p.split(": ")[0] for p in problems}
    counts = {place: sum(1 for p in problems if p.startswith(place + ":")) for place in twice}
    if found != expected or counts != dict.fromkeys(twice, 2):
        print("\n".join(problems))
        print(f"the check found {sorted(found)}, expected {sorted(expected)}; per line {counts}")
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
