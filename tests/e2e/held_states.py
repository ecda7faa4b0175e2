#!/usr/bin/env python3
"""Hand-edited states of the default topology that no firmware holds, and
their controls that a firmware can hold.

usage: held_states.py ARCADM64

Each refused state makes `/c0 show` exit 255 with the refusal on standard
error ("hostlink simulator: the state file FILE is refused: " and the
case's line) and leaves the state file byte for byte as it was; each
accepted one starts and shows the controller. A case's edit is a fixture
edit of the default topology ({"remove", "set", "append"}, as topology.py
reads them).
"""
import json
import os
import subprocess
import sys
import tempfile

import topology as fixtures
from hostile_runs import run_env

HERE = os.path.dirname(os.path.abspath(__file__))
C = "/controllers/0"

# name, edit, the refusal's line (None: the state is taken)
REFUSED = [
    ("two drives in one slot", {"set": {f"{C}/drives/1/slot": 0}},
     'the topology key "slot" holds 0: the drive at /controllers/0/drives/0 sits in enclosure 252, slot 0 too '
     "(at /controllers/0/drives/1/slot)"),
    ("two drives attached directly at one slot",
     {"remove": [f"{C}/drives/6/enclosure", f"{C}/drives/7/enclosure"], "set": {f"{C}/drives/7/slot": 6}},
     'the topology key "slot" holds 6: the drive at /controllers/0/drives/6 is attached directly at slot 6 too '
     "(at /controllers/0/drives/7/slot)"),
    ("a spare of a member", {"set": {f"{C}/spares/0/deviceId": 0}},
     'the topology key "deviceId" holds 0: the drive stands in the row at /controllers/0/arrays/0/drives/0 '
     "(at /controllers/0/spares/0/deviceId)"),
    ("a spare entry twice", {"append": {f"{C}/spares": [{"deviceId": 5, "type": "global"}]}},
     'the topology key "deviceId" holds 5: the spare at /controllers/0/spares/0 is the drive\'s too '
     "(at /controllers/0/spares/1/deviceId)"),
    ("a dedicated spare of one array twice", {"set": {f"{C}/spares/0": {"deviceId": 5, "type": "dedicated",
                                                                      "arrays": [0, 0]}}},
     'the topology key "arrays" holds 0: the spare names that array already (at /controllers/0/spares/0/arrays/1)'),
    ("a pinned target id twice", {"set": {f"{C}/pinnedTargetIds": [7, 7]}},
     'the topology key "pinnedTargetIds" holds 7: the list names it already (at /controllers/0/pinnedTargetIds/1)'),
    ("a virtual drive on one array twice", {"set": {f"{C}/virtualDrives/1/arrays": [1, 1]}},
     'the topology key "arrays" holds 1: the virtual drive has a span on that array already '
     "(at /controllers/0/virtualDrives/1/arrays/1)"),
    ("RAID 6 on three rows", {"set": {f"{C}/virtualDrives/0/raidLevel": 6}},
     'the topology key "raidLevel" holds 6: RAID 6 takes 4 to 32 drives a span, and span 0 has 3 drives '
     "(at /controllers/0/virtualDrives/0/raidLevel)"),
    ("RAID 5 on two rows", {"set": {f"{C}/virtualDrives/1/raidLevel": 5}},
     'the topology key "raidLevel" holds 5: RAID 5 takes 3 to 32 drives a span, and span 0 has 2 drives '
     "(at /controllers/0/virtualDrives/1/raidLevel)"),
    ("RAID 1E on two rows", {"set": {f"{C}/virtualDrives/1/raidLevel": 17, f"{C}/flags/-": "raid1e"}},
     'the topology key "raidLevel" holds 17: RAID 1E takes 3 to 32 drives a span, and span 0 has 2 drives '
     "(at /controllers/0/virtualDrives/1/raidLevel)"),
    ("RAID 1E the controller does not offer", {"set": {f"{C}/virtualDrives/0/raidLevel": 17}},
     'the topology key "raidLevel" holds 17: the controller\'s information offers no RAID 1E '
     "(at /controllers/0/virtualDrives/0/raidLevel)"),
    ("a strip beyond the controller's", {"set": {f"{C}/virtualDrives/0/stripSizeKB": 2048}},
     'the topology key "stripSizeKB" holds 2048: the controller\'s strips are 64 KB to 1 MB '
     "(at /controllers/0/virtualDrives/0/stripSizeKB)"),
    ("an unconfigured good drive in a row", {"set": {f"{C}/drives/1/state": "UGood"}},
     'the topology key "state" holds "UGood": the drive stands in the row at /controllers/0/arrays/0/drives/1, '
     "which no UGood drive holds (at /controllers/0/drives/1/state)"),
    ("a JBOD drive in a row", {"set": {f"{C}/drives/4/state": "JBOD"}},
     'the topology key "state" holds "JBOD": the drive stands in the row at /controllers/0/arrays/1/drives/1, '
     "which no JBOD drive holds (at /controllers/0/drives/4/state)"),
    ("an online drive in no array", {"set": {f"{C}/drives/6/state": "Onln"}},
     'the topology key "state" holds "Onln": the drive stands in no row of an array '
     "(at /controllers/0/drives/6/state)"),
    ("an array no virtual drive uses", {"remove": [f"{C}/virtualDrives/1"]},
     'the topology key "ref" holds 1: no virtual drive of the configuration has a span on the array '
     "(at /controllers/0/arrays/1/ref)"),
    ("a foreign configuration's RAID 5 on two rows",
     {"set": {f"{C}/drives/6/foreign": True, f"{C}/drives/7/foreign": True,
              f"{C}/foreignConfigs": [{"arrays": [{"ref": 0, "drives": [6, 7]}],
                                       "virtualDrives": [{"targetId": 0, "raidLevel": 5, "arrays": [0]}]}]}},
     'the topology key "raidLevel" holds 5: RAID 5 takes 3 to 32 drives a span, and span 0 has 2 drives '
     "(at /controllers/0/foreignConfigs/0/virtualDrives/0/raidLevel)"),
    ("an event's virtual drive beyond its field", {"set": {f"{C}/events/3/fields/ld": 999999}},
     'the topology key "ld" holds 999999: beyond a number from 0 to 65535 (at /controllers/0/events/3/fields/ld)'),
    ("an event's number again", {"set": {f"{C}/events/5/seq": 1004}},
     'the topology key "seq" holds 1004: the event before it carries it too: a log\'s sequence numbers increase '
     "along the list, wrapping at 2^32 at most once, within the 32768 its ring holds (or as many as the list has "
     "events, where more) (at /controllers/0/events/5/seq)"),
    ("an event at 4294967295 after 1028", {"set": {f"{C}/events/29/seq": 4294967295}},
     'the topology key "seq" holds 4294967295: 4294966295 after the oldest event\'s 1000: a log\'s sequence '
     "numbers increase along the list, wrapping at 2^32 at most once, within the 32768 its ring holds (or as many "
     "as the list has events, where more) (at /controllers/0/events/29/seq)"),
]

# States a firmware can be in.
ACCEPTED = [
    ("a member and a spare that left", {"remove": [f"{C}/drives/5", f"{C}/drives/2"]}),
    ("a member back in no row",
     {"set": {f"{C}/arrays/1/drives/1": 65535, f"{C}/leftMembers": [{"deviceId": 4, "array": 1, "row": 1}]}}),
    ("the drive a reconstruction adds",
     {"set": {f"{C}/arrays/1/drives/-": 6, f"{C}/drives/6/state": "Onln",
              f"{C}/virtualDrives/1/reconTarget": {"kind": 1, "raidLevel": 5, "drives": [6], "rows": 2}}}),
    ("a drive whose enclosure left", {"set": {f"{C}/drives/7/enclosure": 250}}),
    ("pinned cache of a virtual drive that is gone", {"set": {f"{C}/pinnedTargetIds": [7]}}),
    ("a foreign configuration reusing the controller's numbers",
     {"set": {f"{C}/drives/6/foreign": True,
              f"{C}/foreignConfigs": [{"arrays": [{"ref": 0, "drives": [6]}],
                                       "virtualDrives": [{"targetId": 0, "raidLevel": 0, "arrays": [0]}]}]}}),
    ("drives that failed in every role",
     {"set": {f"{C}/drives/1/state": "Failed", f"{C}/drives/5/state": "Failed", f"{C}/drives/6/state": "Failed"}}),
    ("sequence numbers that wrapped", {"extends": "events-wrapped.json"}),
    ("a log longer than its ring", {"extends": "events-ring.json"}),
]


def state_of(edit):
    """The state an edit makes of the default topology, or of the fixture
    it extends."""
    base = os.path.join(HERE, "topologies", edit["extends"]) if "extends" in edit else fixtures.DEFAULT
    state = fixtures.resolve(base)
    fixtures.apply_edit(state, edit)
    return state


def run(binary, name, edit, line, failures):
    with tempfile.TemporaryDirectory(prefix="arcadm-held-") as work:
        state = os.path.join(work, "arcadm-sim.json")
        with open(state, "w", encoding="utf-8") as f:
            json.dump(state_of(edit), f, indent=2)
        with open(state, "rb") as f:
            before = f.read()
        proc = subprocess.run([binary, "/c0", "show"], cwd=work, env=run_env(state), capture_output=True,
                              text=True, timeout=60)
        with open(state, "rb") as f:
            after = f.read()
    if line is None:
        if proc.returncode != 0:
            failures.append(f"{name}: exited {proc.returncode}, not 0:\n{proc.stderr}")
        return
    refusal = f"hostlink simulator: the state file {state} is refused: {line}\n"
    if proc.returncode != 255:
        failures.append(f"{name}: exited {proc.returncode}, not 255")
    if refusal not in proc.stderr:
        failures.append(f"{name}: standard error does not say\n  {refusal}but\n  {proc.stderr}")
    if after != before:
        failures.append(f"{name}: the state file changed")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    failures = []
    for name, edit, line in REFUSED:
        run(binary, name, edit, line, failures)
    for name, edit in ACCEPTED:
        run(binary, name, edit, None, failures)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
