#!/usr/bin/env python3
"""Hand-edited states, end to end: each row of hand_edits_table.py edits a
copy of a fixture as a user edits a state file, runs one command of
arcadm64 on it and checks what the simulated controllers made of it.

A row may also edit the written text ("text": pairs of old and new, the
first old replaced), for what no JSON edit writes: a key twice, a syntax
error; and "says" in place of "refused", the words after the file's name
where they are not "is refused: ".

A refused row expects exit 255, the refusal as a line of standard error
("hostlink simulator: the state file FILE is refused: " and the row's
line: the RAID library's start judges the whole state, whichever command
runs, but for what the IT simulator's own checks judge as it starts, the
row's "by") and the file byte for byte as it was; an accepted row (refused
None) expects the command's own exit code (0 unless the row gives one),
no refusal, and each of its "shows" texts in the command's output.

Usage: hand_edits.py ARCADM64 [NAME...]  (only the rows named, if any)
"""
import json
import os
import shlex
import subprocess
import sys

import topology as fixtures
from hand_edits_table import ROWS
from hostile_runs import run_directory

HERE = os.path.dirname(os.path.abspath(__file__))


def run_row(binary, row, work):
    base = row.get("topology", "default")
    path = fixtures.DEFAULT if base == "default" else os.path.join(HERE, "topologies", base)
    state = fixtures.resolve(path)
    fixtures.apply_edit(state, row.get("edit", {}))
    file = os.path.join(work, "state.json")
    text = json.dumps(state, indent=2)
    # An edit of the text itself, which JSON edits cannot make: (old, new),
    # the first old replaced.
    for old, new in row.get("text", []):
        if old not in text:
            return [f"the text lacks {old!r}"]
        text = text.replace(old, new, 1)
    with open(file, "w", encoding="utf-8") as f:
        f.write(text)
    with open(file, "rb") as f:
        before = f.read()
    env = dict(os.environ, ARCADM_SLEEP_SCALE="0", ARCADM_SIM_STATE=file, TZ="UTC", LC_ALL="C")
    done = subprocess.run([binary] + shlex.split(row["args"]), cwd=work, env=env, capture_output=True,
                          timeout=60)
    err = done.stderr.decode(errors="replace")
    with open(file, "rb") as f:
        after = f.read()
    problems = []
    refused = row.get("refused")
    if "says" in row:
        refused = row["says"]
    elif refused is not None:
        refused = "is refused: " + refused
    if refused is not None:
        line = f"{row.get('by', 'hostlink simulator')}: the state file {file} {refused}"
        if done.returncode != 255:
            problems.append(f"exit {done.returncode}, not 255")
        if line not in err.splitlines():
            problems.append(f"standard error lacks\n    {line}\n  it holds\n    " + err.replace("\n", "\n    "))
        if after != before:
            problems.append("the state file changed")
    else:
        if done.returncode != row.get("exit", 0):
            problems.append(f"exit {done.returncode}, not {row.get('exit', 0)}")
        if "is refused" in err:
            problems.append("refused: " + err.strip())
        out = done.stdout.decode(errors="replace")
        for text in row.get("shows", []):
            if text not in out:
                problems.append(f"the output lacks {text!r}")
    return problems


def main():
    binary, wanted = sys.argv[1], set(sys.argv[2:])
    names = [row["name"] for row in ROWS]
    twice = {name for name in names if names.count(name) > 1}
    if twice:
        print("rows named twice: " + ", ".join(sorted(twice)))
        return 1
    failed = 0
    ran = 0
    for row in ROWS:
        if wanted and row["name"] not in wanted:
            continue
        ran += 1
        with run_directory() as work:
            problems = run_row(binary, row, work)
        if problems:
            failed += 1
            print(f"FAIL {row['name']}: {row['args']}\n  " + "\n  ".join(problems))
    print(f"{ran - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
