#!/usr/bin/env python3
"""Names a hostile user can plant or type, each of which once hung a run or
broke its output.

usage: hostile_names.py ARCADM64

- A debug log rotated at every run with a count of 2147483647: each run ends
  as fast as with a small count, and the count still bounds the old files.
- A FIFO named libhostlink.so beside a copy of the program: the run never
  waits on it and serves what it serves with no library there.
- File names that are not UTF-8 under J: the output is one JSON document,
  each byte that is no UTF-8 written as U+FFFD, valid UTF-8 kept as typed.
"""
import json
import os
import re
import shutil
import stat
import sys

from hostile_runs import keep_hba_log, report, run_bounded, run_directory, run_env
from topology import DEFAULT

# Generous: a run takes well under a second; the old rotation took minutes.
BOUND = 60
REPLACEMENT = "\ufffd"


def environment(work):
    state = os.path.join(work, "arcadm-sim.json")
    if not os.path.exists(state):
        shutil.copy(DEFAULT, state)
    return run_env(state)


def huge_rotation_count(binary, failures):
    with run_directory("arcadm-rotate-") as work:
        config = os.path.join(work, "arcadmconf.ini")
        with open(config, "w") as f:
            f.write("DEBUGLEVEL=1\nROTATELOGSIZE=0\nROTATELOGCOUNT=2147483647\n")
        os.chmod(config, 0o644)
        for run in range(1, 4):
            label = f"rotation count 2147483647, run {run}"
            proc = run_bounded([binary, "/c0", "show"], BOUND, label, failures, cwd=work, env=environment(work))
            if not proc:
                return
            if proc.returncode != 0:
                failures.append(f"{label}: exit code {proc.returncode}")
        logs = sorted(name for name in os.listdir(work) if name.startswith("arcadm.log"))
        if logs != ["arcadm.log", "arcadm.log.1", "arcadm.log.2"]:
            failures.append(f"rotation count 2147483647: the logs after three runs are {logs}")


def place(binary, directory):
    """The program in directory, as a link where the file system allows."""
    target = os.path.join(directory, "arcadm64")
    try:
        os.link(binary, target)
    except OSError:
        shutil.copy2(binary, target)
    return target


def fifo_as_library(binary, failures):
    if os.path.exists("/opt/arcadm/lib64/libhostlink.so"):
        print("skipped the FIFO library: an installed library is found first")
        return
    build = os.path.dirname(os.path.abspath(binary))
    results = {}
    with run_directory("arcadm-fifo-") as work:
        for name in ("none", "fifo"):
            directory = os.path.join(work, name)
            os.mkdir(directory)
            keep_hba_log(directory)
            program = place(binary, directory)
            # The HBA side stays, so the run has something to serve.
            for library in ("libitsim.so", "libsimstate.so"):
                shutil.copy2(os.path.join(build, library), directory)
            if name == "fifo":
                os.mkfifo(os.path.join(directory, "libhostlink.so"))
            state = os.path.join(directory, "arcadm-sim.json")
            shutil.copy(DEFAULT, state)
            env = dict(environment(directory), ARCADM_SIM_STATE=state)
            label = f"libhostlink.so: {name}"
            proc = run_bounded([program, "/call", "show", "J"], BOUND, label, failures, cwd=directory, env=env)
            if not proc:
                return
            results[name] = proc
        fifo = os.path.join(work, "fifo", "libhostlink.so")
        if not stat.S_ISFIFO(os.lstat(fifo).st_mode):
            failures.append("libhostlink.so: the FIFO was replaced")
    clock = re.compile(rb'("System Time" : ")[^"]*')
    none, fifo = results["none"], results["fifo"]
    if none.returncode != 0 or '"Product Name"' not in none.stdout.decode("utf-8", "replace"):
        failures.append(f"libhostlink.so: without it the HBA is not served\n{none.stdout[-2000:]!r}")
    if (fifo.returncode, clock.sub(rb"\1", fifo.stdout)) != (none.returncode, clock.sub(rb"\1", none.stdout)):
        failures.append("libhostlink.so: a FIFO by that name changes the run\n"
                        f"{none.returncode} {none.stdout[-1500:]!r}\n{fifo.returncode} {fifo.stdout[-1500:]!r}")
    if b"not a regular file" not in fifo.stderr:
        failures.append(f"libhostlink.so: the FIFO is not named as the reason\n{fifo.stderr!r}")


# name, argument vector (bytes), a text the one description must hold
NAMES = [
    ("a RAID image named \\xff\\xfe.rom", [b"/c0", b"download", b"file=\xff\xfe.rom"], "\ufffd\ufffd.rom"),
    ("an HBA image named \\xff\\xfe.rom", [b"/c1", b"download", b"file=\xff\xfe.rom"], "\ufffd\ufffd.rom"),
    ("a cut sequence and a surrogate", [b"/c0", b"download", b"file=a\xe2\x82\xed\xa0\x80.rom"],
     "a" + REPLACEMENT * 5 + ".rom"),
    ("a name in UTF-8", [b"/c0", b"download", b"file=r\xc3\xa9sum\xc3\xa9\xe2\x82\xac.rom"], "r\u00e9sum\u00e9\u20ac.rom"),
]


def names_under_json(binary, failures):
    for name, words, expected in NAMES:
        with run_directory("arcadm-names-") as work:
            proc = run_bounded([binary.encode()] + words + [b"J"], BOUND, name, failures, cwd=work,
                               env=environment(work))
        if not proc:
            continue
        try:
            document = json.loads(proc.stdout.decode("utf-8"))
        except ValueError as e:
            failures.append(f"{name}: the output is not one valid UTF-8 JSON document: {e}\n{proc.stdout!r}")
            continue
        description = document["Controllers"][0]["Command Status"].get("Description", "")
        if proc.returncode == 0 or expected not in description:
            failures.append(f"{name}: exit {proc.returncode}, description {description!r}, "
                            f"expected it to hold {expected!r}")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    failures = []
    huge_rotation_count(binary, failures)
    fifo_as_library(binary, failures)
    names_under_json(binary, failures)
    return report(failures, f"{len(failures)} failures")


if __name__ == "__main__":
    sys.exit(main())
