#!/usr/bin/env python3
"""Ends runs by signals whose default action ends the process (SIGINT,
SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, a real-time signal) at
random moments and checks what they leave behind.

usage: interrupted_runs.py ARCADM64 [RUNS]

Each run either finishes or ends by the signal (exit code 128 + its
number), and leaves no temporary file: neither the program's own
(.arcadm.XXXXXX) nor the simulated controllers' state temporary, though
every request of the RAID listing writes the state (a counted fault) and the
HBA runs upload the whole flash with the enclosure monitor's thread polling
beside them. The state file must still parse after each run.
"""
import json
import os
import random
import resource
import signal
import subprocess
import sys
import tempfile

from hostile_runs import report, run_env, state_with_turns

BOUND = 60
SIGNALS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGPIPE, signal.SIGALRM,
           signal.SIGUSR1, signal.SIGRTMIN]
# Each with a moment to signal it by, within its usual length.
COMMANDS = [(["/c0/vall", "show", "all"], 0.05), (["/c1", "get", "flash", "file=t.bin"], 0.15)]


def no_core():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def leftovers(work):
    return [n for n in os.listdir(work) if n.startswith(".arcadm.") or ".tmp." in n]


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 96
    rng = random.Random(83)
    failures = []
    interrupted = 0
    with tempfile.TemporaryDirectory(prefix="arcadm-interrupted-") as work:
        state = state_with_turns(work)
        config = os.path.join(work, "hostlinkconfit.ini")
        with open(config, "w", encoding="utf-8") as f:
            f.write(f"DEBUGDIR={work}\nENCLOSUREPOLLING=10\n")
        os.chmod(config, 0o600)
        env = run_env(state)
        for n in range(runs):
            command, within = COMMANDS[n % len(COMMANDS)]
            signo = SIGNALS[(n // len(COMMANDS)) % len(SIGNALS)]
            label = f"run {n} ({' '.join(command)}, {signal.Signals(signo).name})"
            run = subprocess.Popen([binary] + command, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=no_core)
            try:
                run.wait(timeout=rng.uniform(0.0, within))
            except subprocess.TimeoutExpired:
                run.send_signal(signo)
            try:
                run.wait(timeout=BOUND)
            except subprocess.TimeoutExpired:
                run.kill()
                run.wait()
                failures.append(f"{label}: still running {BOUND} seconds after the signal")
            err = run.stderr.read().decode("utf-8", "replace")
            run.stderr.close()
            if run.returncode == -signo:
                interrupted += 1
            elif run.returncode != 0:
                failures.append(f"{label}: exit code {run.returncode}\n{err}")
            left = leftovers(work)
            if left:
                failures.append(f"{label}: left {left}")
                for name in left:
                    os.remove(os.path.join(work, name))
            try:
                with open(state, encoding="utf-8") as f:
                    json.load(f)
            except ValueError as e:
                failures.append(f"{label}: the state file does not parse: {e}")
                break
    # Runs that all finished before their signal would test nothing.
    if interrupted < runs // 4:
        failures.append(f"only {interrupted} of {runs} runs were ended by their signal")
    return report(failures, f"{runs} runs, {interrupted} ended by a signal, {len(failures)} failures")


if __name__ == "__main__":
    sys.exit(main())
