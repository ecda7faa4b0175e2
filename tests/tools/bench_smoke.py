#!/usr/bin/env python3
"""The benchmark runs through on a small configuration: every part prints its
rows and their bounds, every write and download row finds the change its
command made and the row past the HBA library's device table finds the cut
reported.
It measures nothing: the numbers of so small a run say nothing."""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def growth_failures(out):
    """Every HBA growth row has a floor at each size: five numbers a size,
    the floor's microseconds per drive the third."""
    _, _, growth = out.partition("HBA growth")
    rows = [line for line in growth.splitlines() if line.startswith("/c") and " exit " not in line]
    if len(rows) != 3:
        return [f"{len(rows)} HBA growth rows, not 3"]
    failures = []
    for row in rows:
        cells = row.split()[-10:]
        floors = [float(cells[i]) for i in (2, 7)]
        if not all(f > 0 for f in floors):
            failures.append(f"an HBA growth row has no floor: {row}")
    return failures


def state_failures(out):
    """The state rows print both sizes and their growth."""
    return [f"no {text!r} in the output" for text in ("state rows", "/c0 show @4000", "/c0 show growth")
            if text not in out]


def main():
    build = sys.argv[1]
    run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "bench"), "--build", build,
                          "--controllers", "1", "--runs", "1", "--growth", "none", "--hba-drives", "8",
                          "--hbas", "2", "--hba-growth", "4,8", "--hba-cut-drives", "300", "--command",
                          "/call show", "--download-sizes", "1,2"],
                         capture_output=True, text=True, timeout=600)
    out = run.stdout
    failures = []
    if run.returncode != 0:
        failures.append(f"exit {run.returncode}: {run.stderr[-2000:]}")
    for text in ("write rows", "HBA rows", "HBA growth", "start-up:", "/c0 add vd r5", "/c1 show events",
                 "download rows", "/c0 download growth", "/c1 download growth", "event rows",
                 "/c0 show events growth"):
        if text not in out:
            failures.append(f"no {text!r} in the output")
    if "no floor" in out:
        failures.append("a row has no replay floor")
    if "device table holds" not in out:
        failures.append("the HBA rows do not say how many devices the library holds")
    if "nothing cut" not in out:
        failures.append("the HBA rows do not say that nothing is cut")
    if "cut reported" not in out:
        failures.append("the row past the device table does not find the cut reported")
    failures += growth_failures(out)
    failures += state_failures(out)
    if "UNCHANGED" in out:
        failures.append("a write or download row left the state unchanged")
    if sum(" changed" in line for line in out.splitlines() if " download file=" in line) != 4:
        failures.append("not every download row flashed its image")
    # The read, write, HBA, download and event parts.
    if out.count("<=1.05") != 5:
        failures.append("not every part printed its bounds")
    if failures:
        print(out)
        for f in failures:
            print("FAIL:", f)
        return 1
    print("bench smoke: 1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
