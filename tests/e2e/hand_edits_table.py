"""The rows of hand_edits.py: states a user writes by hand.

Each row: "name"; "edit", as a fixture that extends another takes it
(topology.py: "remove", "set", "append"), made to a copy of "topology" (a
file under topologies/, else the bundled default); "args", one command
line; and "refused", the line standard error must carry after "hostlink
simulator: the state file FILE is refused: " (after "by" where the IT
simulator's own checks refuse it), or None for a state the simulated controllers take
(then "exit", 0 unless given, is the command's exit code, and the command's
output holds each text of "shows"); "says" in place of "refused" for a
refusal whose line does not read "is refused: " (a file that is no valid
JSON), and "text" for an edit of the written text itself (hand_edits.py).
"""

RAID = "/controllers/0"
HBA = "/controllers/1"


def wrong_list(key, at=RAID, args="/c0 show", taken="a list"):
    """A list key holding text, a number, an object or a truth value."""
    return [{"name": f"{key}-as-{kind}" + ("-hba" if at == HBA else ""), "edit": {"set": {f"{at}/{key}": value}},
             "args": args, "refused": f'the topology key "{key}" holds {shown}: not {taken} (at {at}/{key})'}
            for kind, value, shown in [("text", "x", '"x"'), ("number", 0, "0"), ("object", {}, "{}"),
                                       ("truth", True, "true")]]


def unknown(name, pointer, value, nearest, args="/c0 show"):
    """A key the schema does not know, and the known key nearest to it."""
    key = pointer.rsplit("/", 1)[1]
    return {"name": name, "edit": {"set": {pointer: value}}, "args": args,
            "refused": f'the topology key "{key}" is not known here: the nearest known key is "{nearest}" '
                       f"(at {pointer})"}


def held(name, edit, refused=None, topology=None):
    """A state judged as `/c0 show` starts: one no firmware holds is refused,
    one a firmware can be in (refused None) is shown."""
    row = {"name": name, "edit": edit, "args": "/c0 show", "refused": refused}
    if topology:
        row["topology"] = topology
    return row


ROWS = [
    *wrong_list("drives"),
    *wrong_list("virtualDrives"),
    *wrong_list("spares"),
    *wrong_list("enclosures"),
    *wrong_list("foreignConfigs"),
    *wrong_list("events"),
    *wrong_list("phys", taken="a list of at most 24 PHYs"),
    *wrong_list("drives", HBA, "/c1 show"),
    *wrong_list("enclosures", HBA, "/c1 show"),
    *wrong_list("events", HBA, "/c1 show"),
    *wrong_list("phys", HBA, "/c1 show"),
    # A misspelt key was dropped without a word: the drive read UGood.
    {"name": "drive-state-misspelt", "edit": {"remove": [f"{RAID}/drives/1/state"],
                                              "set": {f"{RAID}/drives/1/Stat": "Onln"}},
     "args": "/c0/e252/s1 show",
     "refused": 'the topology key "Stat" is not known here: the nearest known key is "state" '
                f"(at {RAID}/drives/1/Stat)"},
    # A virtual drive without a span blocked the controller without a word.
    {"name": "vd-spans-empty", "edit": {"set": {f"{RAID}/virtualDrives/1/arrays": []}}, "args": "/c0 show",
     "refused": f'the topology key "arrays" holds []: not a list of 1 to 8 arrays (at {RAID}/virtualDrives/1/arrays)'},
    {"name": "vd-spans-null", "edit": {"set": {f"{RAID}/virtualDrives/1/arrays": None}}, "args": "/c0 show",
     "refused": f'the topology key "arrays" holds null: not a list of 1 to 8 arrays '
                f"(at {RAID}/virtualDrives/1/arrays)"},
    {"name": "vd-spans-absent", "edit": {"remove": [f"{RAID}/virtualDrives/1/arrays"]}, "args": "/c0/v1 show",
     "refused": f'the topology key "arrays" is missing: it takes a list of 1 to 8 arrays '
                f"(at {RAID}/virtualDrives/1/arrays)"},
    # Wrong types deeper down.
    {"name": "schema-as-text", "edit": {"set": {"/schema": "one"}}, "args": "/c0 show",
     "refused": 'the topology key "schema" holds "one": not the number 1 (at /schema)'},
    {"name": "faults-as-object", "edit": {"set": {"/faults": {}}}, "args": "/c0 show",
     "refused": 'the topology key "faults" holds {}: not a list (at /faults)'},
    {"name": "vd-cache-as-text", "edit": {"set": {f"{RAID}/virtualDrives/0/cache": "WB"}}, "args": "/c0/v0 show",
     "refused": f'the topology key "cache" holds "WB": not an object (at {RAID}/virtualDrives/0/cache)'},
    {"name": "drive-smart-temperature-text", "edit": {"set": {f"{RAID}/drives/0/smart/temperature": "hot"}},
     "args": "/c0/e252/s0 show",
     "refused": f'the topology key "temperature" holds "hot": not a number from 0 to 255 '
                f"(at {RAID}/drives/0/smart/temperature)"},
    {"name": "array-row-text", "edit": {"set": {f"{RAID}/arrays/0/drives/1": "one"}}, "args": "/c0 show",
     "refused": f'the topology key "drives" holds "one": not a number from 0 to 65535 (at {RAID}/arrays/0/drives/1)'},
    {"name": "event-log-seq-truth", "edit": {"set": {f"{RAID}/eventLog": {"clearSeq": True}}},
     "args": "/c0 show",
     "refused": f'the topology key "clearSeq" holds true: not a number from 0 to 4294967295 '
                f"(at {RAID}/eventLog/clearSeq)"},
    {"name": "hba-drive-smart-number", "edit": {"set": {f"{HBA}/drives/0/smart": 5}}, "args": "/c1 show",
     "refused": f'the topology key "smart" holds 5: not an object (at {HBA}/drives/0/smart)'},
    {"name": "hba-drive-serial-number", "edit": {"set": {f"{HBA}/drives/0/serial": 12}}, "args": "/c1 show",
     "refused": f'the topology key "serial" holds 12: not a text (at {HBA}/drives/0/serial)'},
    {"name": "vd-progress-rate-text",
     "edit": {"set": {f"{RAID}/virtualDrives/0/progress": {"cc": {"progress": 0, "rate": {"percent": "fast"}}}}},
     "args": "/c0/v0 show",
     "refused": f'the topology key "percent" holds "fast": not a number from 0 to 18446744073709551615 '
                f"(at {RAID}/virtualDrives/0/progress/cc/rate/percent)"},
    {"name": "hba-enclosure-sep-handle-text", "edit": {"set": {f"{HBA}/enclosures/0/sep": {"handle": "x"}}},
     "args": "/c1 show",
     "refused": f'the topology key "handle" holds "x": not a number from 1 to 65534 (at {HBA}/enclosures/0/sep/handle)'},
    # Whichever part of the state is wrong, every command fails.
    {"name": "hba-command-raid-part-refused", "edit": {"set": {f"{RAID}/drives": "x"}}, "args": "/c1 show",
     "refused": f'the topology key "drives" holds "x": not a list (at {RAID}/drives)'},
    # Keys nobody reads, at several depths.
    unknown("top-key-unknown", "/shema", 1, "schema"),
    unknown("controller-key-unknown", f"{RAID}/virtualDrive", [], "virtualDrives"),
    unknown("ctrl-info-key-unknown", f"{RAID}/ctrlInfo/maxLd", 64, "maxLds"),
    unknown("vd-cache-key-unknown", f"{RAID}/virtualDrives/0/cache/wrte", "WB", "write", "/c0/v0 show"),
    unknown("enclosure-key-unknown", f"{RAID}/enclosures/0/slotz", 8, "slots"),
    unknown("hba-drive-key-unknown", f"{HBA}/drives/0/serail", "X", "serial", "/c1 show"),
    unknown("hba-key-unknown", f"{HBA}/adaptor", {}, "adapter", "/c1 show"),
    {"name": "vd-progress-key-unknown", "edit": {"set": {f"{RAID}/virtualDrives/0/progress": {"check": 50}}},
     "args": "/c0/v0 show",
     "refused": 'the topology key "check" is not known here: the nearest known key is "cc" '
                f"(at {RAID}/virtualDrives/0/progress/check)"},
    {"name": "foreign-config-key-unknown",
     "edit": {"set": {f"{RAID}/foreignConfigs": [{"arrays": [], "virtualDrives": [], "spare": []}]}},
     "args": "/c0 show",
     "refused": 'the topology key "spare" is not known here: the nearest known key is "spares" '
                f"(at {RAID}/foreignConfigs/0/spare)"},
    # A fault takes the keys of its request only.
    {"name": "fault-key-of-another-request", "edit": {"set": {"/faults": [{"request": "dcmd", "adapter": 0}]}},
     "args": "/c0 show",
     "refused": 'the topology key "adapter" is not known here: the nearest known key is "status" '
                "(at /faults/0/adapter)"},
    # Keys a state must have.
    {"name": "controller-kind-missing", "edit": {"remove": [f"{HBA}/kind"]}, "args": "/c0 show",
     "refused": f'the topology key "kind" is missing: it takes mfi, it (at {HBA}/kind)'},
    {"name": "fault-request-missing", "edit": {"set": {"/faults": [{"status": 1}]}}, "args": "/c0 show",
     "refused": 'the topology key "request" is missing: it takes init, ctrlList, close, ctrlInfo, pciInfo, '
                "driverInfo, dcmd, scsi, stp, nvme, smp, any, platform, mpi (at /faults/0/request)"},
    {"name": "vd-target-id-missing", "edit": {"remove": [f"{RAID}/virtualDrives/1/targetId"]}, "args": "/c0 show",
     "refused": f'the topology key "targetId" is missing: each virtual drive has one '
                f"(at {RAID}/virtualDrives/1/targetId)"},
    # States no firmware holds.
    held("two-drives-in-one-slot", {"set": {f"{RAID}/drives/1/slot": 0}},
         f'the topology key "slot" holds 0: the drive at {RAID}/drives/0 sits in enclosure 252, slot 0 too '
         f"(at {RAID}/drives/1/slot)"),
    held("two-drives-attached-directly-at-one-slot",
         {"remove": [f"{RAID}/drives/6/enclosure", f"{RAID}/drives/7/enclosure"], "set": {f"{RAID}/drives/7/slot": 6}},
         f'the topology key "slot" holds 6: the drive at {RAID}/drives/6 is attached directly at slot 6 too '
         f"(at {RAID}/drives/7/slot)"),
    held("spare-of-a-member", {"set": {f"{RAID}/spares/0/deviceId": 0}},
         f'the topology key "deviceId" holds 0: the drive stands in the row at {RAID}/arrays/0/drives/0 '
         f"(at {RAID}/spares/0/deviceId)"),
    held("spare-entry-twice", {"append": {f"{RAID}/spares": [{"deviceId": 5, "type": "global"}]}},
         f'the topology key "deviceId" holds 5: the spare at {RAID}/spares/0 is the drive\'s too '
         f"(at {RAID}/spares/1/deviceId)"),
    held("dedicated-spare-of-one-array-twice",
         {"set": {f"{RAID}/spares/0": {"deviceId": 5, "type": "dedicated", "arrays": [0, 0]}}},
         f'the topology key "arrays" holds 0: the spare names that array already (at {RAID}/spares/0/arrays/1)'),
    held("pinned-target-id-twice", {"set": {f"{RAID}/pinnedTargetIds": [7, 7]}},
         f'the topology key "pinnedTargetIds" holds 7: the list names it already (at {RAID}/pinnedTargetIds/1)'),
    held("vd-on-one-array-twice", {"set": {f"{RAID}/virtualDrives/1/arrays": [1, 1]}},
         'the topology key "arrays" holds 1: the virtual drive has a span on that array already '
         f"(at {RAID}/virtualDrives/1/arrays/1)"),
    held("raid6-on-three-rows", {"set": {f"{RAID}/virtualDrives/0/raidLevel": 6}},
         'the topology key "raidLevel" holds 6: RAID 6 takes 4 to 32 drives a span, and span 0 has 3 drives '
         f"(at {RAID}/virtualDrives/0/raidLevel)"),
    held("raid5-on-two-rows", {"set": {f"{RAID}/virtualDrives/1/raidLevel": 5}},
         'the topology key "raidLevel" holds 5: RAID 5 takes 3 to 32 drives a span, and span 0 has 2 drives '
         f"(at {RAID}/virtualDrives/1/raidLevel)"),
    held("raid1e-on-two-rows", {"set": {f"{RAID}/virtualDrives/1/raidLevel": 17, f"{RAID}/flags/-": "raid1e"}},
         'the topology key "raidLevel" holds 17: RAID 1E takes 3 to 32 drives a span, and span 0 has 2 drives '
         f"(at {RAID}/virtualDrives/1/raidLevel)"),
    held("raid1e-the-controller-does-not-offer", {"set": {f"{RAID}/virtualDrives/0/raidLevel": 17}},
         'the topology key "raidLevel" holds 17: the controller\'s information offers no RAID 1E '
         f"(at {RAID}/virtualDrives/0/raidLevel)"),
    held("strip-beyond-the-controllers", {"set": {f"{RAID}/virtualDrives/0/stripSizeKB": 2048}},
         'the topology key "stripSizeKB" holds 2048: the controller\'s strips are 64 KB to 1 MB '
         f"(at {RAID}/virtualDrives/0/stripSizeKB)"),
    held("ugood-drive-in-a-row", {"set": {f"{RAID}/drives/1/state": "UGood"}},
         f'the topology key "state" holds "UGood": the drive stands in the row at {RAID}/arrays/0/drives/1, '
         f"which no UGood drive holds (at {RAID}/drives/1/state)"),
    held("jbod-drive-in-a-row", {"set": {f"{RAID}/drives/4/state": "JBOD"}},
         f'the topology key "state" holds "JBOD": the drive stands in the row at {RAID}/arrays/1/drives/1, '
         f"which no JBOD drive holds (at {RAID}/drives/4/state)"),
    held("online-drive-in-no-array", {"set": {f"{RAID}/drives/6/state": "Onln"}},
         f'the topology key "state" holds "Onln": the drive stands in no row of an array (at {RAID}/drives/6/state)'),
    held("array-no-vd-uses", {"remove": [f"{RAID}/virtualDrives/1"]},
         'the topology key "ref" holds 1: no virtual drive of the configuration has a span on the array '
         f"(at {RAID}/arrays/1/ref)"),
    held("foreign-raid5-on-two-rows",
         {"set": {f"{RAID}/drives/6/foreign": True, f"{RAID}/drives/7/foreign": True,
                  f"{RAID}/foreignConfigs": [{"arrays": [{"ref": 0, "drives": [6, 7]}],
                                              "virtualDrives": [{"targetId": 0, "raidLevel": 5, "arrays": [0]}]}]}},
         'the topology key "raidLevel" holds 5: RAID 5 takes 3 to 32 drives a span, and span 0 has 2 drives '
         f"(at {RAID}/foreignConfigs/0/virtualDrives/0/raidLevel)"),
    held("event-vd-beyond-its-field", {"set": {f"{RAID}/events/3/fields/ld": 999999}},
         f'the topology key "ld" holds 999999: beyond a number from 0 to 65535 (at {RAID}/events/3/fields/ld)'),
    held("event-number-again", {"set": {f"{RAID}/events/5/seq": 1004}},
         'the topology key "seq" holds 1004: the event before it carries it too: a log\'s sequence numbers '
         "increase along the list, wrapping at 2^32 at most once, within the 32768 its ring holds (or as many as "
         f"the list has events, where more) (at {RAID}/events/5/seq)"),
    held("event-at-4294967295-after-1028", {"set": {f"{RAID}/events/29/seq": 4294967295}},
         'the topology key "seq" holds 4294967295: 4294966295 after the oldest event\'s 1000: a log\'s sequence '
         "numbers increase along the list, wrapping at 2^32 at most once, within the 32768 its ring holds (or as "
         f"many as the list has events, where more) (at {RAID}/events/29/seq)"),
    {"name": "hba-drives-in-one-slot", "edit": {"set": {f"{HBA}/drives/1/slot": 0}}, "args": "/c1 show",
     "by": "IT controller simulator",
     "refused": f'the topology key "slot" holds 0: the slot of the drive at {HBA}/drives/0 in the enclosure of '
                f"handle 1 as well (at {HBA}/drives/1/slot)"},
    # States a firmware can be in.
    held("accepted-member-and-spare-left", {"remove": [f"{RAID}/drives/5", f"{RAID}/drives/2"]}),
    held("accepted-member-back-in-no-row",
         {"set": {f"{RAID}/arrays/1/drives/1": 65535, f"{RAID}/leftMembers": [{"deviceId": 4, "array": 1, "row": 1}]}}),
    held("accepted-drive-a-reconstruction-adds",
         {"set": {f"{RAID}/arrays/1/drives/-": 6, f"{RAID}/drives/6/state": "Onln",
                  f"{RAID}/virtualDrives/1/reconTarget": {"kind": 1, "raidLevel": 5, "drives": [6], "rows": 2}}}),
    held("accepted-drive-enclosure-gone", {"set": {f"{RAID}/drives/7/enclosure": 250}}),
    held("accepted-pinned-cache-of-a-vd-gone", {"set": {f"{RAID}/pinnedTargetIds": [7]}}),
    held("accepted-foreign-reusing-the-controllers-numbers",
         {"set": {f"{RAID}/drives/6/foreign": True,
                  f"{RAID}/foreignConfigs": [{"arrays": [{"ref": 0, "drives": [6]}],
                                              "virtualDrives": [{"targetId": 0, "raidLevel": 0, "arrays": [0]}]}]}}),
    held("accepted-drives-failed-in-every-role",
         {"set": {f"{RAID}/drives/1/state": "Failed", f"{RAID}/drives/5/state": "Failed",
                  f"{RAID}/drives/6/state": "Failed"}}),
    held("accepted-sequence-numbers-wrapped", {}, topology="events-wrapped.json"),
    held("accepted-log-longer-than-its-ring", {}, topology="events-ring.json"),
    # What a firmware can hold stays taken.
    {"name": "accepted-default", "args": "/c0 show", "refused": None},
    {"name": "accepted-member-left", "edit": {"remove": [f"{RAID}/drives/4"]}, "args": "/c0 show",
     "refused": None},
    {"name": "accepted-spare-left", "edit": {"remove": [f"{RAID}/drives/5"]}, "args": "/c0 show",
     "refused": None},
    {"name": "accepted-enclosure-left", "edit": {"remove": [f"{RAID}/enclosures/0"]}, "args": "/c0 show",
     "refused": None},
    {"name": "accepted-hba-enclosure-left", "edit": {"set": {f"{HBA}/enclosures": []}}, "args": "/c1 show",
     "refused": None},
    {"name": "accepted-hex-with-blanks", "edit": {"set": {f"{RAID}/drives/0/vpd": {"0xC3": "c3 00 00 02 ab:cd"}}},
     "args": "/c0/e252/s0 show", "refused": None},
    {"name": "accepted-progress-percent", "edit": {"set": {f"{RAID}/virtualDrives/0/progress": {"cc": 40}}},
     "args": "/c0/v0 show", "refused": None},
    {"name": "accepted-raw-text-name", "edit": {"set": {f"{RAID}/virtualDrives/0/name": {"hex": "41ff42"}}},
     "args": "/c0/v0 show", "refused": None},

    # ---- The schema's last holes and the forms no firmware holds: ids given
    # twice, keys written twice, a JSON syntax error, long keys, numbers
    # that name their place, record fields, HBA handles, strips, array
    # sizes and block sizes, secured virtual drives; with the forms a
    # firmware holds as controls.
    held("controller-id-twice", {"append": {"/controllers": [{"kind": "mfi", "id": 0}]}},
         'the topology key "id" holds 0: the RAID controller at /controllers/0 has it too (at /controllers/2/id)'),
    held("controller-id-twice-by-default", {"append": {"/controllers": [{"kind": "mfi"}]}},
         'the topology key "id" is missing: it reads 0, and the RAID controller at /controllers/0 has it too '
         "(at /controllers/2/id)"),
    held("hba-id-of-another", {"append": {"/controllers": [{"kind": "it", "id": 0}]}},
         'the topology key "id" holds 0: the IT controller at /controllers/1 has it too (at /controllers/2/id)'),
    held("accepted-hba-at-its-position", {"append": {"/controllers": [{"kind": "it"}]}}),
    held("accepted-raid-and-hba-of-one-id", {"set": {f"{HBA}/id": 0}}),
    held("controller-id-beyond-a-byte", {"set": {f"{RAID}/id": 256}},
         f'the topology key "id" holds 256: beyond a number from 0 to 255 (at {RAID}/id)'),
    {"name": "key-written-twice", "text": [('"state": "Onln"', '"state": "Failed", "state": "Onln"')],
     "args": "/c0 show",
     "refused": 'the topology key "state" is written twice in one object: a reader would take one of them and a '
                f"save drop the other (at {RAID}/drives/0/state)"},
    {"name": "json-comma-missing", "text": [('"schema": 1,', '"schema": 1')], "args": "/c0 show",
     "says": "is not valid JSON: line 3, column 10: syntax error while parsing object - unexpected string literal; "
             "expected '}'"},
    {"name": "key-of-40000-characters", "edit": {"set": {f"{RAID}/flas" + "[" * 40000: 1}}, "args": "/c0 show",
     "refused": 'the topology key "flas' + "[" * 60 + '..." (40004 characters) is not known here: the nearest '
                f'known key is "flash" (at {RAID}/flas' + "[" * 60 + "...)"},
    held("number-not-whole-names-its-place", {"set": {f"{RAID}/phys/3/port": 1e308}},
         f'the topology key "port" holds 1e+308: not a whole number within 64 bits (at {RAID}/phys/3/port)'),
    held("record-field-truth-of-an-address", {"set": {f"{RAID}/mfc/sasAddress": True}},
         'the topology key "sasAddress" holds true: not a number from -9223372036854775808 to 18446744073709551615 '
         f"(at {RAID}/mfc/sasAddress)"),
    held("accepted-record-flag-truth", {"set": {f"{RAID}/mfc/noJoinMirror": True}}),
    held("known-drive-twice", {"append": {f"{RAID}/knownDrives": [{"deviceId": 2, "enclosure": 252, "slot": 2,
                                                                     "lastState": "Onln"}]}},
         f'the topology key "deviceId" holds 2: the entry at {RAID}/knownDrives/2 has it too '
         f"(at {RAID}/knownDrives/8/deviceId)"),
    held("left-member-twice",
         {"set": {f"{RAID}/leftMembers": [{"deviceId": 9, "array": 1, "row": 1}, {"deviceId": 9, "array": 0}]}},
         f'the topology key "deviceId" holds 9: the entry at {RAID}/leftMembers/0 has it too '
         f"(at {RAID}/leftMembers/1/deviceId)"),
    # A member away that another row names again left from that row: the
    # firmware keeps one record of it, never two.
    held("accepted-member-away-named-by-another-row",
         {"remove": [f"{RAID}/drives/4", f"{RAID}/knownDrives/4"],
          "set": {f"{RAID}/arrays/1/drives/1": 65535, f"{RAID}/arrays/0/drives/2": 4,
                  f"{RAID}/drives/2/state": "UGood", f"{RAID}/leftMembers": [{"deviceId": 4, "array": 1, "row": 1}]},
          "append": {f"{RAID}/knownDrives": [{"deviceId": 4, "enclosure": 252, "slot": 4, "lastState": "Onln",
                                              "left": True}]}}),
    held("profile-id-twice", {"set": {f"{RAID}/personality": {"profiles": [{"id": 1}, {"id": "0x1"}]}}},
         f'the topology key "id" holds "0x1": the entry at {RAID}/personality/profiles/0 has it too '
         f"(at {RAID}/personality/profiles/1/id)"),
    held("raw-page-twice", {"set": {f"{RAID}/configPages": [{"type": 9, "number": 3, "current": "00"},
                                                           {"type": 9, "ext": 0, "number": 3, "current": "01"}]}},
         f'the topology key "number" holds 3: the entry at {RAID}/configPages/0 has the same type, ext, number '
         f"and address (at {RAID}/configPages/1/number)"),
    held("nvme-init-error-twice", {"set": {f"{RAID}/nvmeInitErrors": [{"enclosure": 252, "slot": 1},
                                                                    {"enclosure": 252, "slot": 1, "reason": 3}]}},
         f'the topology key "slot" holds 1: the entry at {RAID}/nvmeInitErrors/0 has the same enclosure and slot '
         f"(at {RAID}/nvmeInitErrors/1/slot)"),
    held("hba-raw-page-twice", {"set": {f"{HBA}/pages": [{"type": 1, "current": "00"}, {"type": 1, "nvram": "00"}]}},
         f'the topology key "type" holds 1: the entry at {HBA}/pages/0 has the same type, ext, number and address '
         f"(at {HBA}/pages/1/type)"),
    # A number's least was not held: a format 0 or an errno 0 was taken.
    held("schema-0", {"set": {"/schema": 0}}, 'the topology key "schema" holds 0: not the number 1 (at /schema)'),
    held("platform-fault-errno-0", {"set": {"/faults": [{"request": "platform", "errno": 0}]}},
         'the topology key "errno" holds 0: beyond a number from 1 to 4095 (at /faults/0/errno)'),
    held("hba-enclosure-handle-0", {"set": {f"{HBA}/enclosures/0/handle": 0}},
         f'the topology key "handle" holds 0: beyond a number from 1 to 65534 (at {HBA}/enclosures/0/handle)'),
    held("hba-drive-handle-of-no-device", {"set": {f"{HBA}/drives/0/handle": 65535}},
         f'the topology key "handle" holds 65535: beyond a number from 1 to 65534 (at {HBA}/drives/0/handle)'),
    held("hba-drive-parent-0", {"set": {f"{HBA}/drives/0/parentHandle": 0}},
         f'the topology key "parentHandle" holds 0: beyond a number from 1 to 65534 (at {HBA}/drives/0/parentHandle)'),
    {"name": "accepted-hba-drive-in-enclosure-0", "edit": {"set": {f"{HBA}/drives/0/enclosureHandle": 0}},
     "args": "/c1 show", "refused": None},
    held("strip-no-power-of-two", {"set": {f"{RAID}/virtualDrives/0/stripSizeKB": 192}},
         'the topology key "stripSizeKB" holds 192: a strip is a power of two KB up to 1 TB (or 0, 512 bytes) '
         f"(at {RAID}/virtualDrives/0/stripSizeKB)"),
    held("array-of-no-blocks", {"set": {f"{RAID}/arrays/1/sizeBlocks": 0}},
         'the topology key "sizeBlocks" holds 0: an array holds some blocks on each of its drives '
         f"(at {RAID}/arrays/1/sizeBlocks)"),
    held("array-larger-than-its-members", {"set": {f"{RAID}/arrays/1/sizeBlocks": 1875122865}},
         'the topology key "sizeBlocks" holds 1875122865: larger than the 1875122864 blocks its member drive 3 '
         f"holds past the firmware's reserve (at {RAID}/arrays/1/sizeBlocks)"),
    held("array-of-2-to-the-63-blocks", {"set": {f"{RAID}/arrays/1/sizeBlocks": 2 ** 63}},
         'the topology key "sizeBlocks" holds 9223372036854775808: larger than the 1875122864 blocks its member '
         f"drive 3 holds past the firmware's reserve (at {RAID}/arrays/1/sizeBlocks)"),
    held("accepted-array-within-its-members-past-the-coercion", {"set": {f"{RAID}/arrays/1/sizeBlocks": 1875122864}}),
    held("accepted-array-measured-by-no-member",
         {"remove": [f"{RAID}/drives/4", f"{RAID}/drives/3"], "set": {f"{RAID}/arrays/1/sizeBlocks": 2 ** 40}}),
    held("array-over-a-drive-of-no-blocks",
         {"remove": [f"{RAID}/arrays/1/sizeBlocks", f"{RAID}/arrays/1/blockSize"],
          "set": {f"{RAID}/drives/4/sizeBlocks": 262144}},
         'the topology key "drives" holds 4: the drive holds no 1 MiB past the firmware\'s reserve, and an array '
         f"over it no blocks (at {RAID}/arrays/1/drives/1)"),
    held("array-blocks-not-its-members", {"set": {f"{RAID}/arrays/1/blockSize": 4096}},
         f'the topology key "blockSize" holds 4096: its member drive 3 counts in blocks of 512 bytes '
         f"(at {RAID}/arrays/1/blockSize)"),
    held("array-members-of-two-block-sizes",
         {"remove": [f"{RAID}/arrays/1/blockSize", f"{RAID}/arrays/1/sizeBlocks"],
          "set": {f"{RAID}/drives/4/blockSize": 4096}},
         'the topology key "blockSize" is missing: its member drive 4 counts in blocks of 4096 bytes, and one '
         f"without it counts in its first present member's, 512 (at {RAID}/arrays/1/blockSize)"),
    held("secured-vd-over-an-unsecured-member", {"set": {f"{RAID}/virtualDrives/1/encryption": 1}},
         f'the topology key "encryption" holds 1: its member at {RAID}/arrays/1/drives/0, drive 3, is secured by '
         f"no key (at {RAID}/virtualDrives/1/encryption)"),
    held("foreign-secured-vd-over-an-unsecured-member",
         {"set": {f"{RAID}/drives/6/foreign": True, f"{RAID}/drives/7/foreign": True,
                  f"{RAID}/drives/6/security": {"fde": True, "secured": True},
                  f"{RAID}/foreignConfigs": [{"arrays": [{"ref": 0, "drives": [6, 7]}],
                                              "virtualDrives": [{"targetId": 0, "raidLevel": 1, "arrays": [0],
                                                                 "encryption": 1}]}]}},
         f'the topology key "encryption" holds 1: its member at {RAID}/foreignConfigs/0/arrays/0/drives/1, drive 7, '
         f"is secured by no key (at {RAID}/foreignConfigs/0/virtualDrives/0/encryption)"),
    held("accepted-secured-vd-over-secured-members",
         {"set": {f"{RAID}/virtualDrives/1/encryption": 1,
                  f"{RAID}/drives/3/security": {"fde": True, "enabled": True, "secured": True},
                  f"{RAID}/drives/4/security": {"fde": True, "enabled": True, "secured": True},
                  f"{RAID}/security": {"binding": 1, "key": {"salt": "00", "digest": "ef16c602f2e16540a249dcc3ff191a7d"
                                                                                      "80375a0f2117d663f42e3f1a55086023"}}}}),
    held("accepted-secured-vd-with-its-member-gone",
         {"remove": [f"{RAID}/drives/4"],
          "set": {f"{RAID}/virtualDrives/1/encryption": 1,
                  f"{RAID}/drives/3/security": {"fde": True, "enabled": True, "secured": True}}}),
    held("accepted-secured-spare-in-a-row-of-an-unsecured-vd",
         {"set": {f"{RAID}/drives/4/security": {"fde": True, "enabled": True, "secured": True}}}),
]


def drive_row(name, edit, args, shows, refused=None):
    """A drive's state or place changed by hand: taken as the firmware takes a
    drive that changes on its own, or refused."""
    return {"name": name, "edit": edit, "args": args, "refused": refused, "shows": shows}


def renumbered(state):
    """Member 3 of VD 1 taken out and put back under device id 9, in a state."""
    return {"set": {f"{RAID}/drives/3/deviceId": 9, f"{RAID}/drives/3/state": state}}


FOREIGN_PAIR = {f"{RAID}/drives/6/foreign": True, f"{RAID}/drives/7/foreign": True,
                f"{RAID}/foreignConfigs": [{"arrays": [{"ref": 0, "drives": [6, 7]}],
                                            "virtualDrives": [{"targetId": 0, "raidLevel": 1, "arrays": [0]}]}]}

# Drives the file changed behind the firmware: each change is taken at the
# next start and logged, and no such edit leaves a state that every command
# refuses.
DRIVE_EDITS = [
    # A member back under a new id comes in no row, whatever member's state
    # it shows: unconfigured good; failed, unconfigured bad.
    *[drive_row(f"accepted-member-back-under-a-new-id-{state.lower()}", renumbered(state), "/c0/e252/s3 show",
                ["252:3     9 UGood"]) for state in ("Onln", "Offln", "Rbld", "Cpybck")],
    drive_row("accepted-member-back-under-a-new-id-failed", renumbered("Failed"), "/c0/e252/s3 show",
              ["252:3     9 UBad"]),
    # Its removal is logged before its insertion, then what VD 1 lost.
    drive_row("accepted-member-back-under-a-new-id-logged", renumbered("Onln"), "/c0 show events type=latest=3",
              ["Removed: PD 03(e0xfc/s3)", "Inserted: PD 09(e0xfc/s3)",
               "State change on VD 01/1 from OPTIMAL(3) to DEGRADED(2)"]),
    # A drive moved to another slot left one and came into the other; online
    # in no row, it reads unconfigured good there.
    drive_row("accepted-drive-moved",
              {"set": {f"{RAID}/enclosures/0/slots": 12, f"{RAID}/drives/7/slot": 9,
                       f"{RAID}/drives/7/state": "Onln"}},
              "/c0/e252/s9 show", ["252:9     7 UGood"]),
    # A drive the firmware knew in no row, shown offline or failed, failed on
    # its own: unconfigured bad, logged from the state it was seen in, and a
    # spare no more.
    drive_row("accepted-free-drive-offline", {"set": {f"{RAID}/drives/6/state": "Offln"}},
              "/c0 show events type=latest=2",
              ["State change on PD 06(e0xfc/s6) from UNCONFIGURED_GOOD(0) to FAILED(11)",
               "State change on PD 06(e0xfc/s6) from FAILED(11) to UNCONFIGURED_BAD(1)"]),
    drive_row("accepted-spare-offline", {"set": {f"{RAID}/drives/5/state": "Offln"}}, "/c0/e252/s5 show",
              ["252:5     5 UBad"]),
    drive_row("accepted-jbod-failed",
              {"set": {f"{RAID}/drives/6/state": "Failed", f"{RAID}/knownDrives/6/lastState": "JBOD"}},
              "/c0 show events type=latest=2", ["from JBOD(40) to FAILED(11)"]),
    # A member's state changed by hand in its row is logged as that change,
    # also where only the memory saw it failed.
    drive_row("accepted-member-failed-to-online", {"set": {f"{RAID}/knownDrives/1/lastState": "Failed"}},
              "/c0 show events type=latest=2",
              ["State change on PD 01(e0xfc/s1) from FAILED(11) to ONLINE(18)",
               "State change on VD 00/0 from DEGRADED(2) to OPTIMAL(3)"]),
    # A foreign member keeps the state the file gives it; set online is no
    # request for another controller's drive, and the clear takes it.
    drive_row("accepted-foreign-member-offline", {"set": {**FOREIGN_PAIR, f"{RAID}/drives/6/state": "Offln"}},
              "/c0/e252/s6 show", ["252:6     6 Offln F"]),
    {**drive_row("accepted-foreign-member-offline-set-online",
                 {"set": {**FOREIGN_PAIR, f"{RAID}/drives/6/state": "Offln"}}, "/c0/e252/s6 set online",
                 ["device state doesn't support requested command"]), "exit": 50},
    drive_row("accepted-foreign-member-offline-cleared",
              {"set": {**FOREIGN_PAIR, f"{RAID}/drives/6/state": "Offln", f"{RAID}/drives/7/state": "Onln"}},
              "/c0/fall del", ["Operation on foreign configuration Succeeded"]),
    # States no drive of its role holds, and no start can read as another.
    drive_row("rebuilding-drive-in-no-row", {"set": {f"{RAID}/drives/6/state": "Rbld"}}, "/c0 show", [],
              f'the topology key "state" holds "Rbld": the drive stands in no row of an array '
              f"(at {RAID}/drives/6/state)"),
    *[drive_row(f"{state.lower()}-drive-in-a-row", {"set": {f"{RAID}/drives/1/state": state}}, "/c0 show", [],
                f'the topology key "state" holds "{state}": the drive stands in the row at {RAID}/arrays/0/drives/1, '
                f"which no {state} drive holds (at {RAID}/drives/1/state)")
      for state in ("HotSpare", "Sntze", "Cpybck")],
]

ROWS += DRIVE_EDITS
