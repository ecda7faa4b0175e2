"""What the hostile-input tests check of every run, and how they report."""
import contextlib
import json
import os
import subprocess
import tempfile

from topology import DEFAULT

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")
# Each request of the system-drive list takes a turn, written back to the
# state file before it answers, and then lists none; the listing still succeeds.
TURN_FAULT = {"request": "dcmd", "opcode": "0x02010100", "status": 2, "count": 1000000}


def run_env(state, zone="UTC"):
    """The environment of a test's run against the state file: no waits, a fixed zone and locale."""
    return dict(os.environ, ARCADM_SLEEP_SCALE="0", ARCADM_SIM_STATE=state, TZ=zone, LC_ALL="C")


def keep_hba_log(directory):
    """Settings in a run's working directory that keep the HBA library's
    debug log there, as a run with no settings keeps it under /var/log."""
    path = os.path.join(directory, "hostlinkconfit.ini")
    with open(path, "w", encoding="utf-8") as f:
        f.write("DEBUGDIR=.\n")
    os.chmod(path, 0o600)


@contextlib.contextmanager
def run_directory(prefix="arcadm-"):
    """A temporary working directory for the program's runs (see keep_hba_log)."""
    with tempfile.TemporaryDirectory(prefix=prefix) as work:
        keep_hba_log(work)
        yield work


def state_with_turns(work):
    """Writes the default topology with TURN_FAULT as the state file in work; its path."""
    state = os.path.join(work, "arcadm-sim.json")
    with open(DEFAULT, encoding="utf-8") as f:
        topology = json.load(f)
    topology.setdefault("faults", []).append(TURN_FAULT)
    with open(state, "w", encoding="utf-8") as f:
        json.dump(topology, f)
    return state


def run_bounded(args, bound, label, failures, **kwargs):
    """Runs the program; None when it did not end by itself, on a signal or
    with a sanitizer report (each a failure), else the finished process."""
    try:
        proc = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, timeout=bound, **kwargs)
    except subprocess.TimeoutExpired:
        failures.append(f"{label}: still running after {bound} seconds")
        return None
    text = proc.stdout.decode("utf-8", "replace") + proc.stderr.decode("utf-8", "replace")
    if proc.returncode < 0:
        failures.append(f"{label}: killed by signal {-proc.returncode}\n{text[-3000:]}")
        return None
    if any(mark in text for mark in SANITIZER_MARKS):
        failures.append(f"{label}: sanitizer report\n{text[-6000:]}")
        return None
    return proc


def report(failures, summary):
    for failure in failures:
        print(failure)
    print(summary)
    return 1 if failures else 0
