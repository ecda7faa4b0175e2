#!/usr/bin/env python3
"""Starts event listings into one file at once and checks that the file holds
whole records of every run.

usage: concurrent_appends.py ARCADM64 [ROUNDS]

Each round starts RUNS listings of the controller's events into one new
file. The records of the runs may alternate, but each must be whole: the
file must read as a sequence of the records one run writes alone (the
listing's header and each event with all its lines), each of them there
once per run.
"""
import json
import os
import subprocess
import sys

from hostile_runs import report, run_directory, run_env
from topology import DEFAULT

RUNS = 4
BOUND = 60
# Enough events that the runs write side by side.
COPIES = 20
EVENT_START = "\n\nseqNum:"
# The first characters of a record tell it from every other: its sequence
# number for an event.
KEY = 20


def topology():
    with open(DEFAULT, encoding="utf-8") as f:
        document = json.load(f)
    events = document["controllers"][0]["events"]
    newest = max(e["seq"] for e in events)
    made = []
    for copy in range(COPIES):
        for e in events:
            e = dict(e)
            e["seq"] += copy * (newest + 1)
            made.append(e)
    document["controllers"][0]["events"] = made
    return document


def start(binary, state, work, name):
    env = run_env(state)
    return subprocess.Popen([binary, "/c0", "show", "events", f"file={name}"], cwd=work, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def records_of(text):
    """The header and the events of one run's listing, as written."""
    parts = text.split(EVENT_START)
    return [parts[0]] + [EVENT_START + p for p in parts[1:]]


def whole_records(text, records, runs):
    """None when text is a sequence of the records, each there runs times;
    else what is wrong."""
    by_start = {}
    for record in records:
        by_start.setdefault(record[:KEY], []).append(record)
    seen = {record: 0 for record in records}
    at = 0
    while at < len(text):
        found = next((r for r in by_start.get(text[at:at + KEY], []) if text.startswith(r, at)), None)
        if found is None:
            return f"no whole record at byte {at}: {text[at:at + 120]!r}"
        seen[found] += 1
        at += len(found)
    wrong = [r for r, n in seen.items() if n != runs]
    return f"{len(wrong)} records not there {runs} times, first: {wrong[0][:80]!r}" if wrong else None


def wait(run, label, failures):
    try:
        run.wait(timeout=BOUND)
    except subprocess.TimeoutExpired:
        run.kill()
        run.wait()
        failures.append(f"{label}: still running after {BOUND} seconds")
    err = run.stderr.read().decode("utf-8", "replace")
    run.stderr.close()
    if run.returncode != 0:
        failures.append(f"{label}: exit code {run.returncode}\n{err}")


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 6
    failures = []
    with run_directory("arcadm-appends-") as work:
        state = os.path.join(work, "arcadm-sim.json")
        with open(state, "w", encoding="utf-8") as f:
            json.dump(topology(), f)
        solo = start(binary, state, work, "solo.txt")
        wait(solo, "the run alone", failures)
        with open(os.path.join(work, "solo.txt"), encoding="utf-8") as f:
            records = records_of(f.read())
        if failures or len(records) < 2:
            return report(failures, f"the run alone wrote {len(records)} records")
        for round_ in range(rounds):
            name = f"two-{round_}.txt"
            runs = [start(binary, state, work, name) for _ in range(RUNS)]
            for i, run in enumerate(runs):
                wait(run, f"round {round_}: run {i}", failures)
            with open(os.path.join(work, name), encoding="utf-8") as f:
                wrong = whole_records(f.read(), records, RUNS)
            if wrong:
                failures.append(f"round {round_}: {wrong}")
    return report(failures, f"{rounds} rounds of {RUNS} listings of {len(records)} records, "
                            f"{len(failures)} failures")


if __name__ == "__main__":
    sys.exit(main())
