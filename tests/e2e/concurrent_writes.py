#!/usr/bin/env python3
"""Starts writing runs at once against one state file, kills some of them,
and checks what the simulated controller holds afterwards.

usage: concurrent_writes.py ARCADM64 [ROUNDS]

Each round starts 8 runs on a controller without virtual drives: half
add a RAID 5 VD on the same four of its unconfigured drives, half set one
controller property each (a different one each). Two of them, one of each kind, are
killed with SIGKILL at random moments. Afterwards the state file must
parse, at most one add may have succeeded (exactly one when no add was
killed), every other finished add must have been refused, the controller
must hold one VD at most, every finished set must be in the state file,
and no drive may belong to two configurations; the VD is there whole or
not at all. Then four runs delete the VD at once, one killed: at most one
succeeds, and again the VD is there whole or not at all.
"""
import json
import os
import random
import subprocess
import sys
import time

from hostile_runs import report, run_directory, run_env
from topology import DEFAULT

BOUND = 120
DRIVES = [0, 1, 2, 6]
ADD = ["/c0", "add", "vd", "r5", "drives=252:0,1,2,6"]
# Property: (the command's name, the state file's key, the value set).
SETS = [("bgirate", "bgiRate", 41), ("rebuildrate", "rebuildRate", 32), ("ccrate", "ccRate", 23),
        ("prrate", "patrolReadRate", 14)]


def topology():
    """The default topology with its configuration cleared: its members
    unconfigured, drives 0, 1, 2 and 6 among them, drive 5 still a global
    spare."""
    with open(DEFAULT, encoding="utf-8") as f:
        t = json.load(f)
    c = t["controllers"][0]
    c["arrays"] = []
    c["virtualDrives"] = []
    for d in c["drives"]:
        if d["deviceId"] in DRIVES or d["state"] == "Onln":
            d["state"] = "UGood"
    # The firmware saw them so: its first read changes nothing.
    states = {d["deviceId"]: d["state"] for d in c["drives"]}
    for known in c.get("knownDrives", []):
        known["lastState"] = states.get(known["deviceId"], known["lastState"])
    return t


def start(binary, state, work, words):
    env = run_env(state)
    return subprocess.Popen([binary] + words, cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def check(state, label, finished_sets, ok_adds, killed_add, killed_set, failures):
    try:
        with open(state, encoding="utf-8") as f:
            c = json.load(f)["controllers"][0]
    except (OSError, ValueError) as e:
        failures.append(f"{label}: the state file does not parse: {e}")
        return
    vds = c.get("virtualDrives", [])
    if ok_adds > 1:
        failures.append(f"{label}: {ok_adds} adds succeeded")
    if len(vds) != max(ok_adds, 1 if killed_add and vds else 0) or len(vds) > 1:
        failures.append(f"{label}: {len(vds)} VDs after {ok_adds} successful adds")
    if not killed_add and ok_adds != 1:
        failures.append(f"{label}: {ok_adds} adds succeeded, none killed")
    props = c.get("properties", {})
    for key, value in finished_sets:
        if props.get(key) != value:
            failures.append(f"{label}: {key} is {props.get(key)}, a finished run set {value}")
    owners = {}
    for a in c.get("arrays", []):
        for d in a["drives"]:
            owners.setdefault(d, []).append(f"array {a['ref']}")
    for s in c.get("spares", []):
        owners.setdefault(s["deviceId"], []).append("spare")
    for d in c.get("drives", []):
        if d.get("state") == "JBOD":
            owners.setdefault(d["deviceId"], []).append("JBOD")
    for d, where in owners.items():
        if len(where) > 1:
            failures.append(f"{label}: drive {d} belongs to {', '.join(where)}")
    whole_or_none(c, label, failures)


def whole_or_none(c, label, failures):
    """The add or delete of the VD is there whole or not at all: with the VD
    its array holds the four drives, all online; without it there is no
    array and the four drives are unconfigured."""
    vds = c.get("virtualDrives", [])
    members = {d for a in c.get("arrays", []) for d in a["drives"]}
    states = {d["deviceId"]: d.get("state") for d in c.get("drives", []) if d["deviceId"] in DRIVES}
    if vds and (members != set(DRIVES) or set(states.values()) != {"Onln"}):
        failures.append(f"{label}: a VD on drives {sorted(members)} in states {states}")
    if not vds and (members or set(states.values()) != {"UGood"}):
        failures.append(f"{label}: no VD, but arrays of drives {sorted(members)} and states {states}")


def delete_round(binary, state, work, rng, label, failures):
    """Four deletes of the VD at once, one killed: the VD goes whole or stays."""
    runs = [start(binary, state, work, ["/c0/v0", "del", "force"]) for _ in range(4)]
    time.sleep(rng.uniform(0, 0.06))
    runs[rng.randrange(4)].kill()
    deleted = 0
    for run in runs:
        try:
            run.communicate(timeout=BOUND)
        except subprocess.TimeoutExpired:
            run.kill()
            run.communicate()
            failures.append(f"{label}: a delete still ran after {BOUND} seconds")
        deleted += run.returncode == 0
    try:
        with open(state, encoding="utf-8") as f:
            c = json.load(f)["controllers"][0]
    except (OSError, ValueError) as e:
        failures.append(f"{label}: the state file does not parse after the deletes: {e}")
        return
    if deleted > 1:
        failures.append(f"{label}: {deleted} deletes of one VD succeeded")
    if deleted and c.get("virtualDrives"):
        failures.append(f"{label}: a delete succeeded and the VD is still there")
    whole_or_none(c, label + " (deletes)", failures)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    binary = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 6
    rng = random.Random(60)
    failures = []
    for round_ in range(rounds):
        label = f"round {round_}"
        with run_directory("arcadm-writes-") as work:
            state = os.path.join(work, "arcadm-sim.json")
            with open(state, "w", encoding="utf-8") as f:
                json.dump(topology(), f)
            plans = []
            for i in range(4):
                plans.append(("add", None, ADD))
                name, key, value = SETS[i]
                plans.append(("set", (key, value), ["/c0", "set", f"{name}={value}"]))
            runs = [start(binary, state, work, words) for _, _, words in plans]
            victims = {rng.choice([0, 2, 4, 6]), rng.choice([1, 3, 5, 7])}
            began = time.monotonic()
            for i in sorted(victims, key=lambda _: rng.random()):
                time.sleep(rng.uniform(0, 0.06))
                runs[i].kill()
            finished_sets, ok_adds, killed_add, killed_set = [], 0, False, False
            for i, run in enumerate(runs):
                try:
                    out, _ = run.communicate(timeout=max(1, BOUND - (time.monotonic() - began)))
                except subprocess.TimeoutExpired:
                    run.kill()
                    run.communicate()
                    failures.append(f"{label}: run {i} still ran after {BOUND} seconds")
                    continue
                kind, set_, words = plans[i]
                text = out.decode("utf-8", "replace")
                if run.returncode < 0:
                    killed_add = killed_add or kind == "add"
                    killed_set = killed_set or kind == "set"
                    continue
                if "ERROR: AddressSanitizer" in text or "runtime error:" in text:
                    failures.append(f"{label}: run {i} ({' '.join(words)}): sanitizer report\n{text[-3000:]}")
                if kind == "add":
                    ok_adds += run.returncode == 0
                elif run.returncode == 0:
                    finished_sets.append(set_)
                else:
                    failures.append(f"{label}: run {i} ({' '.join(words)}) exited {run.returncode}\n{text[-2000:]}")
            check(state, label, finished_sets, ok_adds, killed_add, killed_set, failures)
            delete_round(binary, state, work, rng, label, failures)
    return report(failures, f"{rounds} rounds of 8 writing runs, {len(failures)} failures")


if __name__ == "__main__":
    sys.exit(main())
