#!/usr/bin/env python3
"""Runs arcadm64 with hostile command lines, in both builds, as text and J.

usage: bad_arguments.py ARCADM64 ESXCLI_ARCADM64

Every hostile line must end by itself with a non-zero exit, on no signal
and without a sanitizer report, and say why: the syntax error (with the
general help) or the command's own failure; the long but sound lines are
served. The esxcli build's output must stay one well-formed XML document,
and a J run's JSON, where it prints one, valid UTF-8 JSON.
"""
import json
import os
import shutil
import sys
import xml.etree.ElementTree as ElementTree

from hostile_runs import report, run_bounded, run_directory, run_env
from topology import DEFAULT

BOUND = 30
FORTY = "9" * 40

# Lines that are long but sound, and must still be served.
SOUND = [
    ("a controller number of 100,000 digits, all zeros", [b"/c" + b"0" * 100000, b"show"]),
    ("10,000 empty arguments", [b"/c0", b"show"] + [b""] * 10000),
]

# name, argument vector (bytes)
CASES = [
    ("an argument of 100,000 characters", [b"/c0", b"show", b"a" * 100000]),
    ("a first argument of 100,000 characters", [b"/c" + b"7" * 100000, b"show"]),
    ("a name value of 100,000 characters", [b"/c0/v0", b"set", b"name=" + b"n" * 100000]),
    ("10,000 arguments", [b"/c0", b"show"] + [b"all"] * 10000),
    ("control bytes in a name value", [b"/c0/v0", b"set", b"name=ab\x01\x07\x1b[31mcd\x7f"]),
    ("invalid UTF-8 in a name value", [b"/c0/v0", b"set", b"name=\xff\xfe\xc3(\xed\xa0\x80"]),
    ("control bytes in an object", [b"/c0/v\x01", b"show"]),
    ("invalid UTF-8 in a keyword", [b"/c0", b"sh\xffow"]),
    ("a value of nothing: name", [b"/c0/v0", b"set", b"name="]),
    ("a value of nothing: rebuildrate", [b"/c0", b"set", b"rebuildrate="]),
    ("a value of nothing: events type", [b"/c0", b"show", b"events", b"type="]),
    ("a value of nothing: page", [b"/c0", b"show", b"page="]),
    ("only =", [b"/c0", b"show", b"="]),
    ("40 digits: controller", [f"/c{FORTY}".encode(), b"show"]),
    ("40 digits: virtual drive", [f"/c0/v{FORTY}".encode(), b"show"]),
    ("40 digits: drive group", [f"/c0/d{FORTY}".encode(), b"show"]),
    ("40 digits: enclosure", [f"/c0/e{FORTY}".encode(), b"show"]),
    ("40 digits: slot", [f"/c0/e252/s{FORTY}".encode(), b"show"]),
    ("40 digits: slot without enclosure", [f"/c0/s{FORTY}".encode(), b"show"]),
    ("40 digits: foreign configuration", [f"/c0/f{FORTY}".encode(), b"show"]),
    ("40 digits: JBOD", [b"/c0/jbod", FORTY.encode(), b"show", b"init"]),
    ("40 digits: a controller list", [f"/c0,{FORTY}".encode(), b"show"]),
    ("40 digits: a VD range", [f"/c0/v0-{FORTY}".encode(), b"show"]),
    ("40 digits: a value", [b"/c0", b"set", f"rebuildrate={FORTY}".encode()]),
    ("40 digits: page length", [b"/c0", b"show", f"page={FORTY}".encode()]),
]

REASONS = ("syntax error", "memory exhausted", "Status = Failure", '"Status" : "Failure"',
           "Status&quot; : &quot;Failure", "Invalid", "invalid")


def run(binary, build, name, words, json_run, failures, sound=False):
    args = words + ([b"J"] if json_run else [])
    label = f"{build}{' J' if json_run else ''}: {name}"
    with run_directory("arcadm-badargs-") as work:
        state = os.path.join(work, "arcadm-sim.json")
        shutil.copy(DEFAULT, state)
        env = run_env(state, "Europe/Berlin")
        proc = run_bounded([binary.encode()] + args, BOUND, label, failures, cwd=work, env=env)
        if not proc:
            return
        with open(state, encoding="utf-8") as f:
            try:
                json.load(f)
            except ValueError as e:
                failures.append(f"{label}: the state file no longer parses: {e}")
    out = proc.stdout
    text = out.decode("utf-8", "replace") + proc.stderr.decode("utf-8", "replace")
    if sound:
        if proc.returncode != 0:
            failures.append(f"{label}: exit code {proc.returncode}\n{text[-2000:]}")
    elif proc.returncode == 0:
        failures.append(f"{label}: exit code 0\n{text[-2000:]}")
    if not sound and not any(reason in text for reason in REASONS):
        failures.append(f"{label}: neither a syntax error nor a failure is reported\n{text[-2000:]}")
    if build == "esxcli":
        try:
            ElementTree.fromstring(out)
        except ElementTree.ParseError as e:
            failures.append(f"{label}: the envelope is not well-formed XML: {e}\n{out[-2000:]!r}")
    elif json_run and out.lstrip().startswith(b"{"):
        try:
            json.loads(out.decode("utf-8"))
        except ValueError as e:
            failures.append(f"{label}: the output is not one valid UTF-8 JSON document: {e}\n{out[-2000:]!r}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    failures = []
    for build, binary in (("plain", sys.argv[1]), ("esxcli", sys.argv[2])):
        for name, words in CASES:
            for json_run in (False, True):
                run(binary, build, name, words, json_run, failures)
        for name, words in SOUND:
            for json_run in (False, True):
                run(binary, build, name, words, json_run, failures, sound=True)
    return report(failures, f"{len(failures)} failing runs of {(len(CASES) + len(SOUND)) * 4}")


if __name__ == "__main__":
    sys.exit(main())
