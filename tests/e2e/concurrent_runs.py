#!/usr/bin/env python3
"""Starts runs at once against one state file, kills some of them at random
moments, and checks what the file holds afterwards.

usage: concurrent_runs.py ARCADM64 [ROUNDS]

Each run consumes turns of a counted fault, and every turn it takes is
written back to the state file before the request answers. After each
round the file must parse, must hold every turn of the runs that finished
(no lost update) and no more than all runs could take, no run may have
waited for the lock beyond its bound, and a run started afterwards must
still be served.
"""
import json
import os
import random
import shutil
import subprocess
import sys
import time

from hostile_runs import TURN_FAULT, report, run_directory, run_env, state_with_turns

RUNS = 8
BOUND = 60
COMMAND = ["/c0/vall", "show", "all"]


def turns_left(state):
    with open(state, encoding="utf-8") as f:
        document = json.load(f)
    for fault in document.get("faults", []):
        if fault.get("request") == TURN_FAULT["request"]:
            return fault["count"]
    raise ValueError("the fault is gone")


def start(binary, state, work):
    env = run_env(state)
    return subprocess.Popen([binary] + COMMAND, cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    binary = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 4
    rng = random.Random(32)
    failures = []
    with run_directory("arcadm-concurrent-") as work:
        state = state_with_turns(work)

        # The turns one whole run takes.
        before = turns_left(state)
        solo = start(binary, state, work)
        solo.wait(timeout=BOUND)
        per_run = before - turns_left(state)
        if solo.returncode != 0 or per_run < 1:
            print(f"a single run took {per_run} turns and exited {solo.returncode}")
            return 1

        for round_ in range(rounds):
            before = turns_left(state)
            runs = [start(binary, state, work) for _ in range(RUNS)]
            victims = set(rng.sample(range(RUNS), 3))
            began = time.monotonic()
            for i in sorted(victims, key=lambda _: rng.random()):
                time.sleep(rng.uniform(0, 0.15))
                runs[i].kill()
            finished = 0
            for i, run in enumerate(runs):
                try:
                    run.wait(timeout=max(1, BOUND - (time.monotonic() - began)))
                except subprocess.TimeoutExpired:
                    run.kill()
                    run.wait()
                    failures.append(f"round {round_}: run {i} still waited after {BOUND} seconds")
                    continue
                err = run.stderr.read().decode("utf-8", "replace")
                run.stderr.close()
                if run.returncode == 0:
                    finished += 1
                elif i not in victims:
                    failures.append(f"round {round_}: run {i} exited {run.returncode}\n{err}")
            try:
                taken = before - turns_left(state)
            except (ValueError, KeyError) as e:
                failures.append(f"round {round_}: the state file does not parse or lost its fault: {e}")
                break
            if taken < finished * per_run or taken > RUNS * per_run:
                failures.append(f"round {round_}: {taken} turns taken by {finished} finished runs of "
                                f"{RUNS}, each taking {per_run}")
            leftovers = [n for n in os.listdir(work) if ".tmp." in n]
            after = start(binary, state, work)
            try:
                after.wait(timeout=BOUND)
            except subprocess.TimeoutExpired:
                after.kill()
                failures.append(f"round {round_}: a run after the round waited beyond {BOUND} seconds")
            after.stderr.close()
            if after.returncode != 0:
                failures.append(f"round {round_}: a run after the round exited {after.returncode}")
            # The run after the round clears what killed writers left behind.
            stale = [n for n in leftovers if n in os.listdir(work)]
            if stale:
                failures.append(f"round {round_}: temporary files left behind: {stale}")
    return report(failures, f"{rounds} rounds of {RUNS} runs, {len(failures)} failures")


if __name__ == "__main__":
    sys.exit(main())
