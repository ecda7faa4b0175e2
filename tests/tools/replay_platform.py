#!/usr/bin/env python3
"""arcadm-replay sends an HBA command's platform calls again: each HBA command
runs traced with its calls' input, the trace is replayed against the same
state, and the replay's own trace holds the very same calls with the same
results in the same order. Without ARCADM_SIM_TRACE_CALLS the lines carry no
input, as the goldens compare them."""

import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import bench_topology  # noqa: E402
from hostile_runs import run_directory  # noqa: E402

COMMANDS = ["/call show all J", "/c1/eall/sall show all J", "/c1 show events"]


def platform_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.split(" in=")[0].rstrip("\n") for line in f if line.startswith("it ")]


def main():
    build = os.path.abspath(sys.argv[1])
    failures = []
    with run_directory("arcadm-replay-") as work:
        topology = os.path.join(work, "hba.json")
        bench_topology.write_hba(topology, drives_per_hba=6, hbas=2, seed=7)
        state = os.path.join(work, "state.json")

        def run(argv, trace, calls=True):
            shutil.copyfile(topology, state)
            for name in os.listdir(work):
                if name.startswith("state.json."):
                    os.unlink(os.path.join(work, name))
            if os.path.exists(trace):
                os.unlink(trace)
            env = dict(os.environ, ARCADM_SLEEP_SCALE="0", ARCADM_SIM_STATE=state, ARCADM_SIM_TRACE=trace,
                       TZ="Europe/Berlin")
            env.pop("ARCADM_SIM_TRACE_CALLS", None)
            if calls:
                env["ARCADM_SIM_TRACE_CALLS"] = "1"
            return subprocess.run(argv, env=env, cwd=work, capture_output=True, text=True, timeout=120)

        first, second = os.path.join(work, "first.trace"), os.path.join(work, "second.trace")
        for command in COMMANDS:
            program = run([os.path.join(build, "arcadm64")] + command.split(), first)
            with open(first, encoding="utf-8") as f:
                inputs = sum(1 for line in f if line.startswith("it ") and " in=" in line)
            replay = run([os.path.join(build, "arcadm-replay"), os.path.join(build, "libhostlink.so"), first],
                         second)
            traced, replayed = platform_lines(first), platform_lines(second)
            if program.returncode != 0 or replay.returncode != 0:
                failures.append(f"{command}: exit {program.returncode}/{replay.returncode} {replay.stderr}")
            elif inputs == 0 or f"it-sent {inputs} it-differing 0" not in replay.stdout:
                failures.append(f"{command}: {inputs} calls with input, replay said {replay.stdout!r}")
            elif traced != replayed:
                diff = next(i for i, (a, b) in enumerate(zip(traced + [""], replayed + [""])) if a != b)
                failures.append(f"{command}: call {diff} differs: {traced[diff:diff + 1]} "
                                f"against {replayed[diff:diff + 1]}")
        run([os.path.join(build, "arcadm64")] + COMMANDS[0].split(), first, calls=False)
        with open(first, encoding="utf-8") as f:
            if " in=" in f.read():
                failures.append("a trace without ARCADM_SIM_TRACE_CALLS carries the calls' input")
    for f in failures:
        print("FAIL:", f)
    print(f"replay platform: {len(COMMANDS) + 1 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
