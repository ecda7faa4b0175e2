#!/usr/bin/env python3
"""Kills a VD add and a VD delete between the firmware's acceptance of the
change and the program's exit, and a VD add before its change.

usage: killed_writes.py ARCADM64

The simulated firmware holds its answer to the change (a served fault with
`delayMs`) after the change reached the state file; the run is killed with
SIGKILL there. The controller must hold the whole change (the VD, its
array of the four drives, all online; or, after the delete, none of them,
the drives unconfigured), and a run afterwards must read it. A run killed
while it still reads must leave the controller as it was.
"""
import json
import os
import subprocess
import sys
import time

from concurrent_writes import ADD, DRIVES, topology, whole_or_none
from hostile_runs import report, run_directory, run_env

BOUND = 60
HOLD_MS = 30000


def start(binary, state, work, words):
    env = run_env(state)
    return subprocess.Popen([binary] + words, cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def controller(state):
    with open(state, encoding="utf-8") as f:
        return json.load(f)["controllers"][0]


def write_state(state, document, fault):
    document = json.loads(json.dumps(document))
    document["faults"] = [fault]
    with open(state, "w", encoding="utf-8") as f:
        json.dump(document, f)


def kill_when(run, reached, label, failures):
    """Kills the run once reached() holds; False when it never did."""
    end = time.monotonic() + BOUND
    while time.monotonic() < end and run.poll() is None:
        if reached():
            run.kill()
            run.wait()
            return True
        time.sleep(0.02)
    run.kill()
    run.wait()
    failures.append(f"{label}: the run ended or waited {BOUND} seconds before the point to kill it")
    return False


def read_after(binary, state, work, label, failures):
    """A later run reads the configuration the killed one left."""
    env = run_env(state)
    proc = subprocess.run([binary, "/c0/vall", "show", "J"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=BOUND)
    try:
        json.loads(proc.stdout)
    except ValueError as e:
        failures.append(f"{label}: the show after it printed no JSON document: {e}")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = sys.argv[1]
    failures = []
    with run_directory("arcadm-killed-") as work:
        state = os.path.join(work, "arcadm-sim.json")
        held = {"served": True, "status": 0, "delayMs": HOLD_MS}

        label = "add killed after the firmware took it"
        write_state(state, topology(), dict(held, request="dcmd", opcode="0x04020000"))
        run = start(binary, state, work, ADD)
        if kill_when(run, lambda: controller(state).get("virtualDrives"), label, failures):
            c = controller(state)
            whole_or_none(c, label, failures)
            if not c.get("virtualDrives"):
                failures.append(f"{label}: the VD is gone")
            read_after(binary, state, work, label, failures)

        label = "delete killed after the firmware took it"
        with open(state, encoding="utf-8") as f:
            configured = json.load(f)
        write_state(state, configured, dict(held, request="dcmd", opcode="0x03090000"))
        run = start(binary, state, work, ["/c0/v0", "del", "force"])
        if kill_when(run, lambda: not controller(state).get("virtualDrives"), label, failures):
            c = controller(state)
            whole_or_none(c, label, failures)
            read_after(binary, state, work, label, failures)

        label = "add killed while it reads"
        write_state(state, topology(), dict(held, request="ctrlInfo"))
        with open(state, "rb") as f:
            before = f.read()
        run = start(binary, state, work, ADD)
        time.sleep(1)
        run.kill()
        run.wait()
        with open(state, "rb") as f:
            if f.read() != before:
                failures.append(f"{label}: the state file changed")
        whole_or_none(controller(state), label, failures)
    return report(failures, f"3 killed runs, {len(failures)} failures")


if __name__ == "__main__":
    sys.exit(main())
