#!/usr/bin/env python3
"""The HBA commands that list or count devices against HBAs behind expanders
and 24-slot enclosures, as a script reads their J documents:

- at 245 drives (256 devices, all that the library's device table holds)
  every drive and every enclosure is listed and the command succeeds;
- at 250 drives (261 devices) each lists what the table holds and fails,
  saying how many devices the HBA reported; a command that names what the
  table left out says the same, and one that names a held drive is whole.

usage: device_table_cut.py ARCADM64
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import bench_topology  # noqa: E402
from hostile_runs import run_env  # noqa: E402

INCOMPLETE = "Incomplete device list: the HBA reported 261 devices and the list holds only 256 of them"


def run(arcadm, drives, args):
    """(exit code, the J document's controller object) of one run."""
    with tempfile.TemporaryDirectory() as work:
        state = os.path.join(work, "state.json")
        bench_topology.write_hba(state, drives_per_hba=drives, hbas=1)
        with open(os.path.join(work, "hostlinkconfit.ini"), "w", encoding="utf-8") as f:
            f.write(f"DEBUGDIR={work}\nENCLOSUREPOLLING=0\n")
        os.chmod(os.path.join(work, "hostlinkconfit.ini"), 0o600)
        env = run_env(state)
        env.pop("ARCADM_SIM_TRACE", None)
        proc = subprocess.run([arcadm] + args.split() + ["J"], cwd=work, env=env, capture_output=True,
                              text=True, timeout=300)
        return proc.returncode, json.loads(proc.stdout)["Controllers"][0]


def drive_keys(response):
    """The "Drive /cN/eE/sS" reports of a show all."""
    return [k for k in response if k.startswith("Drive /c") and not k.endswith("Detailed Information")]


# (drives per HBA, command, expected (exit code is zero, description or
# None for any), what the response must hold)
CASES = [
    (245, "/c0/eall/sall show all", (True, "Show Drive Information Succeeded."),
     lambda r: len(drive_keys(r)) == 245),
    (245, "/c0/eall show", (True, None), lambda r: len(r["Properties"]) == 11),
    (245, "/c0 show all", (True, None),
     lambda r: len(r["Enclosure Information"]) == 11 and
     len(drive_keys(r["Physical Device Information"])) == 245),
    (245, "/c0 show", (True, None), lambda r: r["Physical Drives"] == 245 and len(r["PD LIST"]) == 245),
    (250, "/c0/eall/sall show all", (False, INCOMPLETE), lambda r: len(drive_keys(r)) == 144),
    (250, "/c0 show all", (False, INCOMPLETE), lambda r: len(r["Enclosure Information"]) == 6),
    (250, "/c0 show", (False, INCOMPLETE), lambda r: len(r["PD LIST"]) == 250),
    (250, "/c0/sall show", (False, INCOMPLETE), lambda r: len(r["Drive Information"]) == 106),
    (250, "/c0/eall set time=systemtime", (False, INCOMPLETE), lambda r: len(r["Properties"]) == 6),
    (250, "/c0/e300 set time=systemtime", (False, INCOMPLETE), lambda r: True),
    (250, "/c0/e300/s1 start locate", (False, INCOMPLETE), lambda r: True),
    (250, "/c0/e250/s1 show", (True, "Show Drive Information Succeeded."),
     lambda r: len(r["Drive Information"]) == 1),
]


def main():
    arcadm = sys.argv[1]
    failures = []
    for drives, args, (succeeds, description), holds in CASES:
        code, document = run(arcadm, drives, args)
        status = document["Command Status"]
        response = document.get("Response Data", {})
        label = f"{args} at {drives} drives"
        if (code == 0) != succeeds or (status["Status"] == "Success") != succeeds:
            failures.append(f"{label}: exit {code}, status {status['Status']}")
        if description is not None and status.get("Description") != description:
            failures.append(f"{label}: description {status.get('Description')!r}")
        if any("not found" in row.get("ErrMsg", "") for row in status.get("Detailed Status", [])):
            failures.append(f"{label}: names a device missing: {status['Detailed Status']}")
        try:
            held = holds(response)
        except (KeyError, TypeError) as e:
            held = False
            failures.append(f"{label}: no {e} in the response")
        if not held:
            failures.append(f"{label}: the response lacks what it should list")
    for f in failures:
        print("FAIL:", f)
    print(f"device table cut: {len(CASES) - len(failures)} checks of {len(CASES)} passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
