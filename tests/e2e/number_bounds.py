#!/usr/bin/env python3
"""Runs arcadm64 with each option whose number goes into a narrow field, at
a value just past that field.

usage: number_bounds.py ARCADM64

Each value's low bits would name a value in range (65537 the PERST setting
1, 261 the download mode 5, 256 the virtual drive 0); the number must be
taken whole: the command fails with the range text of its option, or the
grammar's "Invalid object range or count" where the option has none, exits
non-zero and leaves the state file byte for byte as it was.
"""
import os
import shutil
import subprocess
import sys

import topology as fixtures
from hostile_runs import run_directory, run_env

HERE = os.path.dirname(os.path.abspath(__file__))
RANGE = "Invalid object range or count"

# option, topology (None: the default), command line, expected text
CASES = [
    ("HBA perst", None, "/c1 set perst=65537", "Valid range for PERST is from 0 to 2"),
    ("HBA refclk", None, "/c1 set refclk=65536", "Valid range for reference clock is from 0 to 2"),
    ("HBA compare linkspeed", None, "/c1/p2 compare linkspeed=258", "Test Link State Failed."),
    ("HBA sasaddlow", None, "/c1 set sasaddhi=500605B sasaddlow=0000000019999", "Invalid SAS Address"),
    ("HBA drive download mode", None, "/c1/s0 download src=fw.bin mode=261", "Unsupported mode."),
    ("HBA enclosure download bufferid", None, "/c1/e1 download src=fw.bin bufferid=256", RANGE),
    ("HBA db plmask half", None, "/c1 db register type=trace plmask=100000001:1",
     "User specified PL Mask is invalid"),
    ("HBA db iopmask half", None, "/c1 db register type=trace iopmask=1:100000001",
     "User specified IOP Mask is invalid"),
    ("RAID drive download mode", None, "/c0/e252/s6 download src=fw.bin mode=261", "Unsupported mode."),
    ("RAID drive download chunksize", None, "/c0/e252/s6 download src=fw.bin chunksize=4194305",
     "Chunksize given is invalid"),
    ("RAID enclosure download bufferid", None, "/c0/e252 download src=fw.bin bufferid=256", RANGE),
    ("RAID add vd afterld", None, "/c0 add vd r0 drives=252:6 afterld=256", RANGE),
    ("RAID migrate level", None, "/c0/v0 start migrate type=raid256", RANGE),
    ("RAID autoconfig discardpinnedcache", None, "/c0 set autoconfig discardpinnedcache=4", RANGE),
    ("RAID personality discardpinnedcache", None, "/c0 set personality behavior=jbod discardpinnedcache=4",
     RANGE),
    ("RAID snapdump id", "snapdump.json", "/c0 get snapdump id=259 file=dump.zip",
     "User given ID is not found in the snapdump database."),
    ("RAID gasgauge offset", "bbu-type2.json", "/c0/bbu show gasgauge offset=0x10010 numbytes=2", RANGE),
]


def run(binary, name, fixture, line, expected, failures):
    with run_directory("arcadm-bounds-") as work:
        state = os.path.join(work, "arcadm-sim.json")
        if fixture:
            fixtures.write_state(os.path.join(HERE, "topologies", fixture), state)
        else:
            shutil.copy(fixtures.DEFAULT, state)
        with open(state, "rb") as f:
            before = f.read()
        open(os.path.join(work, "fw.bin"), "wb").close()
        env = run_env(state)
        proc = subprocess.run([binary] + line.split(), cwd=work, env=env, capture_output=True,
                              text=True, timeout=60)
        with open(state, "rb") as f:
            after = f.read()
    if proc.returncode == 0:
        failures.append(f"{name}: '{line}' exited 0")
    if expected not in proc.stdout:
        failures.append(f"{name}: '{line}' does not say '{expected}':\n{proc.stdout}")
    if after != before:
        failures.append(f"{name}: '{line}' changed the state file")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    failures = []
    for name, fixture, line, expected in CASES:
        run(os.path.abspath(sys.argv[1]), name, fixture, line, expected, failures)
    for failure in failures:
        print(failure)
    print(f"{len(CASES) - len({f.split(':')[0] for f in failures})} of {len(CASES)} options refused whole")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
