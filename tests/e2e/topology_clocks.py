#!/usr/bin/env python3
"""Checks that every RAID controller of the bundled and the test topologies
has its clock at or after its newest event, as a firmware's is: the
simulated firmware stamps each event it logs with its clock moved on a
step, so a clock behind the log would stamp new events before old ones.

usage: topology_clocks.py   check sim/topologies/*.json, tests/e2e/topologies/*.json
                            and tests/sim/fixtures/*.json
       topology_clocks.py --self-test

A controller's clock is its "time" text, else its ctrlInfo currentFwTime
(seconds since 2000-01-01 00:00:00), else 0; an event's stamp its "time"
(text or seconds), and an event counted from the boot ("sinceBoot", or a raw
stamp of the 0xFF form) has no calendar stamp. A fixture that extends another is checked as it resolves
(topology.py).
"""
import datetime
import glob
import os
import sys

import topology as fixtures

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLED = os.path.join(HERE, "..", "..", "sim", "topologies")
EPOCH = datetime.datetime(2000, 1, 1)


def seconds(value):
    """Seconds since 2000 of a time a topology writes (text or number)."""
    if isinstance(value, str):
        if value.startswith("0x"):
            return int(value, 16)
        if value.isdigit():
            return int(value)
        return int((datetime.datetime.strptime(value, "%Y-%m-%d %H:%M:%S") - EPOCH).total_seconds())
    return int(value)


def clock_of(controller):
    if "time" in controller:
        return seconds(controller["time"])
    return seconds(controller.get("ctrlInfo", {}).get("currentFwTime", 0))


def behind(state):
    """The RAID controllers whose clock stands before their newest event:
    (index, clock, newest stamp) each."""
    found = []
    for index, controller in enumerate(state.get("controllers", [])):
        if not isinstance(controller, dict) or controller.get("kind", "mfi") != "mfi":
            continue
        stamps = [seconds(e["time"]) for e in controller.get("events", [])
                  if isinstance(e, dict) and "time" in e and "sinceBoot" not in e]
        # A raw stamp whose top byte is all ones counts from the boot.
        stamps = [s for s in stamps if s >> 24 != 0xFF]
        if stamps and clock_of(controller) < max(stamps):
            found.append((index, clock_of(controller), max(stamps)))
    return found


def text(stamp):
    return (EPOCH + datetime.timedelta(seconds=stamp)).strftime("%Y-%m-%d %H:%M:%S")


def check(paths):
    failures = []
    for path in paths:
        try:
            state = fixtures.resolve(path)
        except (ValueError, KeyError, IndexError, OSError):
            # A fixture the simulator is meant to refuse: no clock to hold.
            continue
        if not isinstance(state, dict):
            continue
        for index, clock, newest in behind(state):
            failures.append(f"{os.path.basename(path)}: controller {index}'s clock {text(clock)} "
                            f"stands before its newest event ({text(newest)})")
    return failures


def self_test():
    ahead = {"controllers": [{"time": "2024-07-03 10:12:05",
                              "events": [{"time": "2024-07-03 10:06:00"}, {"sinceBoot": 0}]}]}
    late = {"controllers": [{"time": "2024-03-11 10:12:05", "events": [{"time": "2024-07-03 10:06:00"}]},
                            {"kind": "it", "events": [{"time": 5}]}]}
    numbers = {"controllers": [{"ctrlInfo": {"currentFwTime": 10},
                                "events": [{"time": 11}, {"time": "0xFF00012C"}]}]}
    booted = {"controllers": [{"time": 5, "events": [{"time": "0xFF00012C"}]}]}
    assert behind(ahead) == [], behind(ahead)
    assert [i for i, _, _ in behind(late)] == [0], behind(late)
    assert [i for i, _, _ in behind(numbers)] == [0], behind(numbers)
    assert behind(booted) == [], behind(booted)
    print("self-test passed")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    paths = sorted(glob.glob(os.path.join(BUNDLED, "*.json"))) + \
        sorted(glob.glob(os.path.join(HERE, "topologies", "*.json"))) + \
        sorted(glob.glob(os.path.join(HERE, "..", "sim", "fixtures", "*.json")))
    failures = check(paths)
    for failure in failures:
        print(failure)
    print(f"{len(paths)} topologies, {len(failures)} clocks behind their log")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
