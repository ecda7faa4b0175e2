#!/usr/bin/env python3
"""Checks that the simulated RAID firmware changes states in one place only.

usage: state_changes.py SOURCE_DIR      check the tree
       state_changes.py --self-test     check the checker on a small made-up tree

A drive's and a virtual drive's state are set through StateKeys
(sim/shared/DeviceStates.h), whose setters only StateChanges
(sim/hostlink/StateChanges.cpp) reaches: the compiler holds that, and a state
written past it fails its next read. This is the second guard: no source of
sim/hostlink/ or sim/devices/ writes a "state" key by hand, through an
assignment (x["state"] = ..., x.at("state") = ...), an erase
(x.erase("state")) or an entry made with one ({"state", ...}), nor makes a
typed value (json::binary) that only DeviceStates.cpp makes. The objects
below keep a "state" of their own that is neither; an entry that excuses
nothing fails the check.
"""
import os
import re
import sys
import tempfile

FOLDERS = ["sim/hostlink", "sim/devices"]

# The object a "state" belongs to (the name before the key) that is no
# drive and no virtual drive, and why.
OTHERS = {
    "pr": "the patrol read's state",
    "dpm": "the drive performance monitoring's state",
    "aec": "the event capture's state",
}

WRITES = [
    re.compile(r'(\w*)\s*\)?\s*(?:\[\s*"state"\s*\]|\.\s*at\s*\(\s*"state"\s*\))\s*=(?!=)'),
    re.compile(r'(\w*)\s*\)?\s*(?:\.|->)\s*erase\s*\(\s*"state"\s*\)'),
    re.compile(r'()\{\s*"state"\s*,'),
    re.compile(r'()\bbinary\s*\('),
]


def check(root):
    problems = []
    used = set()
    for folder in FOLDERS:
        directory = os.path.join(root, folder)
        if not os.path.isdir(directory):
            problems.append(f"{folder}: no such folder")
            continue
        for name in sorted(os.listdir(directory)):
            path = f"{folder}/{name}"
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    code = line.split("//", 1)[0]
                    for pattern in WRITES:
                        for match in pattern.finditer(code):
                            owner = match.group(1)
                            if owner in OTHERS:
                                used.add(owner)
                                continue
                            problems.append(f"{path}:{number}: writes a state past StateChanges: {line.strip()}")
    for owner in sorted(set(OTHERS) - used):
        problems.append(f"{__file__}: the exception for {owner!r} ({OTHERS[owner]}) excuses nothing")
    return problems


def self_test():
    tree = {
        "sim/hostlink/Ok.cpp": ('pr["state"] = 0;\ndpm["state"] = s;\naec["state"] = 2;\n'
                                'if (x["state"] == "Onln") {}\n// drive["state"] = "Onln";\n'
                                'StateKeys::setDrive(drive, DriveState::Online);\n'),
        "sim/hostlink/Assign.cpp": '    (*drive)["state"] = "Onln";\n',
        "sim/hostlink/At.cpp": '    drive.at("state") = "Onln";\n',
        "sim/hostlink/Erase.cpp": "vd.erase(\"state\");\n",
        "sim/hostlink/Made.cpp": 'list.push_back({{"deviceId", 1}, {"state", "Onln"}});\n',
        "sim/hostlink/Arrow.h": 'vd->erase( "state" );\n',
        "sim/devices/Typed.cpp": 'drive["x"] = json::binary({0x18, 0}, 0x44);\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        found = {p.split(":")[0] for p in check(root)}
        expected = {"sim/hostlink/Assign.cpp", "sim/hostlink/At.cpp", "sim/hostlink/Erase.cpp",
                    "sim/hostlink/Made.cpp", "sim/hostlink/Arrow.h", "sim/devices/Typed.cpp"}
        if found != expected:
            print(f"the check found {sorted(found)}, expected {sorted(expected)}")
            return 1
        os.remove(os.path.join(root, "sim/hostlink/Ok.cpp"))
        if not any("excuses nothing" in p for p in check(root)):
            print("an exception that excuses nothing passed")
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
