#!/usr/bin/env python3
"""Checks that the project's #include lines run one way through its layers.

usage: include_order.py SOURCE_DIR       check the tree, list every include against the order
       include_order.py --self-test      check the checker on a small made-up tree

A folder includes its own files and those of the levels below it, never
those of its own level or above. Folders that do not exist yet take their
place when they appear; a folder the lists below do not name fails the check
until it is given its place.
"""
import os
import re
import sys
import tempfile

# From the bottom up. Folders on one level do not include each other.
LEVELS = [
    ["base"],
    # the firmware and library records, the wire of every layer; the document
    # model and its writers, which the model, the MFI data and the commands print through
    ["records", "json"],
    ["grammar", "transport", "hba"],
    ["model"],
    ["mfi"],  # the MFI data classes implement the model's data interfaces
    # the HBA commands' request layer, which the command flow's drive
    # selection calls
    ["commands/hba/common"],
    ["cli"],  # the command flow
    ["commands/common"],  # what the RAID and the HBA commands share
    ["commands/raid", "commands/hba", "help"],
]

# Folders that include nothing but their own files and these ("x/" stands
# for a whole folder), whatever their level.
ONLY = {
    # Records are standard headers and other records.
    "records": ["records/"],
    # The HBA library answers in the firmware records' layouts.
    "hba": ["base/", "records/"],
    # The simulators build their answers from the program's own records, and
    # from nothing else of it.
    "sim": ["records/"],
}

# Folders beside the levels: nothing outside them includes them.
APART = ["sim"]

# Single headers a folder may include against the order, with the reason.
EXCEPTIONS = {
    ("transport", "hba/library/ProcessLibCommandIT.h"): "the HBA library's entry, which the transport calls",
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".y", ".l", ".def", ".inc")
SKIPPED = {"tests", "tools", "cmake", ".git", ".ci"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

LEVEL_OF = {folder: n for n, level in enumerate(LEVELS) for folder in level}
FOLDERS = sorted(set(LEVEL_OF) | set(APART), key=len, reverse=True)


def folder_of(path):
    """The most specific folder that holds path, or None."""
    for folder in FOLDERS:
        if path.startswith(folder + "/"):
            return folder
    return None


def allowed(source, target):
    """None when source may include target, else the reason it may not."""
    here, there = folder_of(source), folder_of(target)
    if here == there:
        return None
    if (here, target) in EXCEPTIONS:
        return None
    if here in ONLY and not any(target == a or (a.endswith("/") and target.startswith(a)) for a in ONLY[here]):
        return f"{here}/ includes only its own files and {', '.join(ONLY[here])}"
    if there is None:
        return f"{target} lies in no folder of the layer list"
    if there in APART:
        return f"{there}/ is included by nothing outside it"
    if here in APART:
        return None
    if LEVEL_OF[there] == LEVEL_OF[here]:
        return f"{here}/ and {there}/ stand on one level and include nothing of each other"
    if LEVEL_OF[there] > LEVEL_OF[here]:
        return f"{there}/ stands above {here}/"
    return None


def check(root):
    problems = []
    for directory, subdirs, files in os.walk(root):
        rel_dir = os.path.relpath(directory, root)
        if rel_dir == ".":
            subdirs[:] = [d for d in subdirs if d not in SKIPPED and not d.startswith("build")]
            continue
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            source = os.path.join(rel_dir, name).replace(os.sep, "/")
            if folder_of(source) is None:
                problems.append(f"{source}: its folder has no place in the layer list of {__file__}")
                continue
            with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    # An include without a folder names a file beside it.
                    if not match or "/" not in match.group(1):
                        continue
                    reason = allowed(source, match.group(1))
                    if reason:
                        problems.append(f"{source}:{number}: includes {match.group(1)}: {reason}")
    return problems


def self_test():
    tree = {
        "json/Ok.h": '#include "base/LinkedList.h"\n#include "json/Other.h"\n',
        "base/Down.cpp": '#include "json/Json.h"\n',
        "records/mfi/Ok.h": '#include "records/mpi/MpiMessages.h"\n',
        "records/mfi/Up.h": '#include "base/Memory.h"\n',
        "json/Side.cpp": '#include "records/mfi/ZrField.h"\n',
        "transport/Ok.cpp": '#include "hba/library/ProcessLibCommandIT.h"\n#include "records/mfi/R.h"\n',
        "transport/Side.cpp": '#include "grammar/Tokens.h"\n',
        "hba/library/Ok.cpp": '#include "records/hostlink/LibCommand.h"\n#include "base/A.h"\n',
        "hba/library/Up.cpp": '#include "transport/Controller.h"\n',
        "mfi/Ok.cpp": '#include "model/RaidManager.h"\n#include "json/Object.h"\n',
        "model/Up.cpp": '#include "mfi/AdapterDataMfi.h"\n',
        "sim/hostlink/Ok.cpp": '#include "records/hostlink/HlRecords.h"\n#include "sim/devices/D.h"\n',
        "sim/hostlink/Program.cpp": '#include "transport/DcmdMfiDpParams.h"\n',
        "base/Up.cpp": '#include "cli/CtMain.h"\n',
        "grammar/Up.cpp": '#include "cli/DazArurManager.h"\n',
        "commands/raid/vd/Ok.cpp": '#include "commands/raid/drive/D.h"\n#include "commands/common/DriveOrder.h"\n',
        "commands/raid/Side.cpp": '#include "commands/hba/X.h"\n',
        "commands/common/Up.cpp": '#include "commands/raid/vd/ShowVdInfoCp.h"\n',
        "help/Side.cpp": '#include "commands/raid/system/ShowSystemCp.h"\n',
        "cli/Sim.cpp": '#include "sim/hostlink/SimLibrary.h"\n',
        "cli/Hba.cpp": '#include "commands/hba/common/ITUtils.h"\n',
        "commands/hba/common/Up.cpp": '#include "cli/NXCliRootCp.h"\n',
        "commands/hba/drive/Ok.cpp": '#include "commands/hba/common/ITUtils.h"\n#include "cli/NXCliRootCp.h"\n',
        "newfolder/X.cpp": "\n",
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        found = {p.split(":")[0] for p in check(root)}
    expected = {"base/Up.cpp", "base/Down.cpp", "records/mfi/Up.h", "json/Side.cpp", "transport/Side.cpp",
                "hba/library/Up.cpp", "model/Up.cpp", "sim/hostlink/Program.cpp", "grammar/Up.cpp",
                "commands/raid/Side.cpp", "commands/common/Up.cpp", "help/Side.cpp", "cli/Sim.cpp",
                "commands/hba/common/Up.cpp",
                "newfolder/X.cpp"}
    if found != expected:
        print(f"the check found {sorted(found)}, expected {sorted(expected)}")
        return 1
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(sys.argv[1])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
