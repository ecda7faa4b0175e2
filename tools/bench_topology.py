"""The benchmark's topology: RAID controllers with many enclosures, drives,
drive groups and virtual drives, made from a seed so every run sees the same
configuration, as the simulated firmware saved it (array sizes stored, every
drive remembered), so that a read command writes nothing."""

import copy
import json
import math
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (RAID level, spans, drives per span) of the drive groups, in turn.
GROUP_SHAPES = [(0, 1, 4), (1, 1, 2), (5, 1, 4), (6, 1, 5), (10, 2, 2), (50, 2, 3), (60, 2, 4)]
DRIVE_KINDS = [("SAS", "HDD", 3907029168, "ZD2000SAS"), ("SATA", "HDD", 3907029168, "ZD2000SATA"),
               ("SAS", "SSD", 1875385008, "ZS960SAS"), ("SATA", "SSD", 1875385008, "ZS960SATA")]
EVENT_TEXTS = [(0, "ctrl", "info", "Firmware initialization started"),
               (44, "ctrl", "info", "Time established since power on"),
               (91, "pd", "info", "Inserted: a drive"),
               (114, "pd", "info", "State change on a drive"),
               (195, "bbu", "warning", "Battery temperature is high"),
               (248, "pd", "info", "Removed: a drive")]
WRITE_POLICIES = ["WB", "WT", "AWB"]
READ_POLICIES = ["RA", "NR"]
SLOTS = 24
# A drive's metadata reserve and the coercion of its size, in blocks.
METADATA_BLOCKS = 262144
COERCION_BLOCKS = 2048


def _events(count, rng, first=1):
    """A log of so many events, sequence numbers from first on, 0 after
    4294967295 as the firmware's counter goes."""
    events = []
    for n in range(1, count + 1):
        code, locale, cls, text = EVENT_TEXTS[rng.randrange(len(EVENT_TEXTS))]
        events.append({"seq": (first + n - 1) % 2**32, "time": 700000000 + n * 37, "code": code,
                       "locale": locale, "class": cls, "description": text})
    return events


def _default():
    """The simulator's default topology."""
    with open(os.path.join(ROOT, "sim", "topologies", "default.json"), encoding="utf-8") as f:
        return json.load(f)


def _dump(path, topology):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(topology, f)


def _base_controller():
    return next(c for c in _default()["controllers"] if c["kind"] == "mfi")


def _controller(base, index, drives_per_controller, rng):
    c = copy.deepcopy(base)
    c["id"] = index
    c["pci"]["bus"] = 3 + index
    c["pci"]["slot"] = 2 + index
    c["serialNo"] = f"ZR7B{index:07d}"
    c["mfc"] = {"sasAddress": f"0x500605B0{index:02X}345678"}
    c["ctrlInfo"].update({"maxPdsInAllArrays": max(240, drives_per_controller),
                          "maxConfigurablePds": max(240, drives_per_controller), "maxLds": 240})
    enclosures = math.ceil(drives_per_controller / SLOTS)
    # Enclosures take the device ids after the drives'.
    first = 300 if drives_per_controller <= 300 else drives_per_controller + 100
    c["enclosures"] = [{"deviceId": first + e, "slots": SLOTS, "vendor": "ZEPH", "product": "ZJBOD-24",
                        "state": "OK", "sasAddress": f"0x500605B1{index:02X}{e:06X}", "connector": e % 2,
                        "type": "SES"} for e in range(enclosures)]
    c["phys"] = [{"connector": p // 4, "port": p // 4, "enclosure": first + (p // 4) % enclosures}
                 for p in range(8)]

    drives = []
    for d in range(drives_per_controller):
        interface, media, blocks, model = DRIVE_KINDS[rng.randrange(len(DRIVE_KINDS))]
        drives.append({"deviceId": d, "seqNum": 1, "enclosure": first + d // SLOTS, "slot": d % SLOTS,
                       "interface": interface, "media": media, "sizeBlocks": blocks, "blockSize": 512,
                       "state": "UGood", "sasAddress": f"0x5000C5{index:02X}{d * 4:08X}",
                       "vendor": "ZEPHDISK", "model": model, "serial": f"Z{index}{d:06d}",
                       "firmware": "A1B2", "smart": {"temperature": 25 + rng.randrange(20),
                                                      "predictiveFailure": 0},
                       "errors": {"media": rng.randrange(3), "other": 0}})
    c["drives"] = drives

    # Two virtual drives a group, as many as the controller's target ids hold.
    groups = max(1, min(drives_per_controller // 8, 120))
    arrays, vds, free = [], [], list(range(drives_per_controller))
    for g in range(groups):
        level, spans, per_span = GROUP_SHAPES[g % len(GROUP_SHAPES)]
        if len(free) < spans * per_span:
            break
        refs = []
        for _ in range(spans):
            members = [free.pop(0) for _ in range(per_span)]
            for m in members:
                drives[m]["state"] = "Onln"
                drives[m]["seqNum"] = 3
            refs.append(len(arrays))
            # The size the firmware stores: its smallest member's coerced.
            smallest = min(drives[m]["sizeBlocks"] for m in members)
            arrays.append({"ref": len(arrays), "drives": members, "blockSize": 512,
                           "sizeBlocks": (smallest - METADATA_BLOCKS) // COERCION_BLOCKS * COERCION_BLOCKS})
        for v in range(2):
            vd = {"targetId": len(vds), "seqNum": 2, "name": f"vd{g}_{v}", "raidLevel": level,
                  "arrays": refs, "stripSizeKB": [64, 256][rng.randrange(2)], "state": "Optl",
                  "created": "2024-03-11 10:40:12",
                  "cache": {"write": rng.choice(WRITE_POLICIES), "read": rng.choice(READ_POLICIES),
                            "io": "direct", "disk": "default"}}
            if v == 0:
                vd["spanBlocks"] = 500000000
            vds.append(vd)
    c["arrays"] = arrays
    c["virtualDrives"] = vds
    spares = [free.pop(0) for _ in range(min(len(free), max(1, drives_per_controller // 40)))]
    c["spares"] = [{"deviceId": s, "type": "global", "arrays": []} for s in spares]
    if spares and arrays:
        c["spares"][-1].update({"type": "dedicated", "arrays": [0]})
    for s in spares:
        drives[s]["state"] = "HotSpare"
        drives[s]["seqNum"] = 2

    # As the firmware last saw its drives, so that a run finds none come or gone.
    c["knownDrives"] = [{"deviceId": d["deviceId"], "enclosure": d["enclosure"], "slot": d["slot"],
                         "lastState": d["state"]} for d in drives]
    c["events"] = _events(max(1, round(1000 * drives_per_controller / 240)), rng)
    c["cacheProtection"] = {"type": "cachemodule", "state": "Optimal", "temperature": 27,
                            "deviceName": "ZCM-02"}
    return c


def generate(drives_per_controller=240, controllers=8, seed=31):
    rng = random.Random(seed)
    base = _base_controller()
    return {"schema": 1, "faults": [],
            "controllers": [_controller(base, i, drives_per_controller, rng) for i in range(controllers)]}


def write(path, **options):
    _dump(path, generate(**options))


HBA_SLOTS = 24
# A drive's metadata reserve and the coercion of its size, in blocks.
METADATA_BLOCKS = 262144
COERCION_BLOCKS = 2048


def hba_enclosures(drives_count):
    """The enclosures of one HBA of so many drives: each holds HBA_SLOTS."""
    return max(1, math.ceil(drives_count / HBA_SLOTS))


def _hba(base, index, drives_count, rng):
    """An IT controller with its drives in enclosures of 24 slots, each
    behind an expander of its own, the expanders behind one root expander
    on the controller's first wide port."""
    c = copy.deepcopy(base)
    c["id"] = index
    c["pci"]["bus"] = 0x40 + index
    c["serialNo"] = f"ZH5C{index:07d}"
    c["sasAddress"] = f"0x500605B0{index:02X}000000"
    c["iocFacts"] = {"maxDevHandle": 0x1000}
    enclosures = hba_enclosures(drives_count)
    root = 0x600
    expanders = [{"handle": root, "sasAddress": f"0x500605B1{index:02X}FF0000", "phys": enclosures + 4,
                  "phy": 0, "width": 4, "parentHandle": 1, "type": "fanout"}]
    c["enclosures"] = []
    for e in range(enclosures):
        handle = root + 1 + e
        expanders.append({"handle": handle, "sasAddress": f"0x500605B1{index:02X}{e:06X}",
                          "phys": HBA_SLOTS + 1, "phy": 4 + e, "parentHandle": root, "enclosureHandle": 1 + e})
        c["enclosures"].append({"handle": 1 + e, "method": 1, "slots": HBA_SLOTS,
                                "logicalId": f"0x5000CCA{index:01X}{e:08X}",
                                "sasAddress": f"0x5000CCA{index:01X}{e:06X}F1",
                                "sep": {"handle": 0x500 + e, "phy": HBA_SLOTS, "parentHandle": handle},
                                "vendor": "ZEPHENCL", "product": "ZE-SES-24"})
    c["expanders"] = expanders
    drives = []
    for d in range(drives_count):
        interface, media, blocks, model = DRIVE_KINDS[rng.randrange(len(DRIVE_KINDS))]
        e = d // HBA_SLOTS
        drives.append({"deviceId": d, "handle": 0x100 + d, "slot": d % HBA_SLOTS, "enclosureHandle": 1 + e,
                       "parentHandle": root + 1 + e, "phy": d % HBA_SLOTS, "interface": interface,
                       "media": media, "sizeBlocks": blocks, "blockSize": 512, "state": "JBOD",
                       "sasAddress": f"0x5000C6{index:02X}{d * 4:08X}", "vendor": "ZEPHDISK", "model": model,
                       "serial": f"ZH{index}{d:06d}", "firmware": "A1B2",
                       "smart": {"temperature": 25 + rng.randrange(20), "predictiveFailure": 0}})
        # A draw no key takes, so that each drive keeps the kind the goldens show.
        rng.randrange(3)
    c["drives"] = drives
    return c


def _base_hba():
    return next(c for c in _default()["controllers"] if c["kind"] == "it")


def generate_hba(drives_per_hba=1000, hbas=2, seed=31):
    """HBAs only: the RAID side has no controller."""
    rng = random.Random(seed)
    base = _base_hba()
    return {"schema": 1, "faults": [], "controllers": [_hba(base, i, drives_per_hba, rng) for i in range(hbas)]}


def write_hba(path, **options):
    _dump(path, generate_hba(**options))


def generate_download(flash_mib=32):
    """The default topology's RAID controller and HBA, each with a flash of
    flash_mib MiB, for the download rows."""
    topology = _default()
    for c in topology["controllers"]:
        if c["kind"] == "mfi":
            c["ctrlInfo"]["flashSize"] = flash_mib
        else:
            c.setdefault("firmware", {})["flashSize"] = flash_mib << 20
    return topology


def write_download(path, **options):
    _dump(path, generate_download(**options))


def generate_beside(drives=1000, seed=31):
    """The default topology with a second RAID controller of so many drives
    beside it (id 1), which a command to controller 0 never asks about: the
    simulated controllers read and check it all the same."""
    topology = _default()
    big = _controller(_base_controller(), 1, drives, random.Random(seed))
    topology["controllers"].insert(1, big)
    return topology


def write_beside(path, **options):
    _dump(path, generate_beside(**options))


def generate_events(events=2000, seed=31, first=1):
    """The default topology whose RAID controller's log holds so many events,
    the oldest numbered first, and starts at the oldest, so that a listing
    reads them all."""
    topology = _default()
    rng = random.Random(seed)
    for c in topology["controllers"]:
        if c["kind"] == "mfi":
            c["events"] = _events(events, rng, first)
            c.pop("eventLog", None)
    return topology


def write_events(path, **options):
    _dump(path, generate_events(**options))
