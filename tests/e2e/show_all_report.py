#!/usr/bin/env python3
"""Checks the controller report (/cx show all) as a monitoring script and the
benchmark read it:

- the keys a monitoring script reads from `/cALL show all J`;
- a fault in one section's own request: one "Failed" row with the section's
  text (the firmware's when it has one), the report going on, "Failure" and
  a non-zero exit, and the sections stored only on success left out;
- the security protocol section by its protocol flags and record counts;
- the request trace of `/c0 show all`: no RAID request sent twice but those
  the report's sections read anew by design.

usage: show_all_report.py ARCADM64
"""
import collections
import json
import os
import shutil
import subprocess
import sys

from hostile_runs import run_directory
from topology import DEFAULT

HERE = os.path.dirname(os.path.abspath(__file__))
TOPOLOGIES = os.path.join(HERE, "topologies")


def load(topology):
    with open(topology, encoding="utf-8") as f:
        return json.load(f)


def run(arcadm, topology, args, faults=None, trace=False):
    """(exit code, standard output, trace lines) of one run in a fresh
    working directory; topology is a file or a document."""
    with run_directory() as work:
        state = os.path.join(work, "state.json")
        document = load(topology) if isinstance(topology, str) else topology
        if faults:
            document["faults"] = document.get("faults", []) + faults
        with open(state, "w", encoding="utf-8") as f:
            json.dump(document, f)
        env = dict(os.environ, ARCADM_SLEEP_SCALE="0", ARCADM_SIM_STATE=state, TZ="UTC")
        trace_file = os.path.join(work, "trace.txt")
        if trace:
            env["ARCADM_SIM_TRACE"] = trace_file
        else:
            env.pop("ARCADM_SIM_TRACE", None)
        done = subprocess.run([arcadm] + args.split() + ["nolog"], cwd=work, env=env, capture_output=True,
                              text=True, timeout=60)
        lines = []
        if trace and os.path.exists(trace_file):
            with open(trace_file, encoding="utf-8") as f:
                lines = f.read().splitlines()
        return done.returncode, done.stdout, lines


def raid_reports(output):
    document = json.loads(output)
    # The HBA report has "PCI Version" where the RAID report has "Bus".
    return [c for c in document["Controllers"]
            if "Basics" in c.get("Response Data", {}) and "PCI Version" not in c["Response Data"]]


def require(failures, condition, text):
    if not condition:
        failures.append(text)


def check_monitoring_keys(arcadm, failures):
    # The default RAID controller twice.
    document = load(DEFAULT)
    raid = [c for c in document["controllers"] if c.get("kind") == "mfi"]
    second = json.loads(json.dumps(raid[0]))
    second["id"] = max(c["id"] for c in raid) + 1
    second["serialNo"] = "ZR7A0009999"
    second["pci"]["bus"] = 4
    document["controllers"].append(second)
    code, output, _ = run(arcadm, document, "/cALL show all J")
    reports = raid_reports(output)
    require(failures, len(reports) == 2, f"two RAID reports expected, got {len(reports)}")
    modules = 0
    for index, report in enumerate(reports):
        data = report["Response Data"]
        where = f"controller {index}"
        for section, keys in [("Basics", ["Model", "Serial Number", "PCI Address"]),
                              ("Version", ["Firmware Package Build", "Firmware Version", "Driver Name",
                                           "Driver Version"]),
                              ("Status", ["Controller Status", "BBU Status"]),
                              ("HwCfg", ["ROC temperature(Degree Celsius)", "Ctrl temperature(Degree Celsius)",
                                         "On Board Memory Size"])]:
            for key in keys:
                if key == "BBU Status" and "Energy Pack Status" in data.get(section, {}):
                    continue
                require(failures, key in data.get(section, {}), f"{where}: {section} lacks {key}")
        require(failures, isinstance(data.get("Capabilities"), dict), f"{where}: no Capabilities")
        tasks = data.get("Scheduled Tasks")
        require(failures, isinstance(tasks, dict) or tasks == "NA", f"{where}: Scheduled Tasks is {tasks!r}")
        groups = "Drive Groups" if "Drive Groups" in data else "Arrays"
        require(failures, isinstance(data.get(groups), int) and "TOPOLOGY" in data, f"{where}: no topology")
        require(failures, isinstance(data.get("Virtual Drives"), int), f"{where}: no VD count")
        for row in data.get("VD LIST", [None]):
            for key in ["DG/VD", "TYPE", "State", "Cache", "Size", "Name"]:
                require(failures, isinstance(row, dict) and key in row, f"{where}: a VD row lacks {key}")
        require(failures, isinstance(data.get("Physical Drives"), int), f"{where}: no drive count")
        for row in data.get("PD LIST", [None]):
            for key in ["EID:Slt", "DID", "State", "DG", "Size", "Intf", "Med", "Model"]:
                require(failures, isinstance(row, dict) and key in row, f"{where}: a PD row lacks {key}")
        require(failures, "Enclosures" in data, f"{where}: no Enclosures")
        for name in ("Durakeep_Info", "BBU_Info"):
            if name in data:
                modules += 1
                rows = data[name]
                require(failures, isinstance(rows, list) and len(rows) == 1, f"{where}: {name} is not one row")
                for key in ["Model", "State", "Temp"]:
                    require(failures, key in rows[0], f"{where}: {name} lacks {key}")
    require(failures, modules >= 1, "no report has a module section")


# (name, topology, faults, failure text, exit code, sections absent)
SECTION_FAULTS = [
    ("basics", "default", [{"request": "dcmd", "opcode": "0x010E0301", "status": "0xFF"}],
     "Failed to get Basic Information", 255, []),
    ("version", "default", [{"request": "driverInfo", "status": "0xFF"}], "Failed to get Version Info", 255, []),
    ("status", "show-all-features.json", [{"request": "dcmd", "opcode": "0x011C0100", "status": "0xFF"}],
     "Failed to get Status Information", 255, []),
    ("boot", "default", [{"request": "dcmd", "opcode": "0x010C0100", "status": "0xFF"}],
     "Failed to get Boot Information", 255, []),
    ("boot after key management", "show-all-features.json",
     [{"request": "dcmd", "opcode": "0x010C0100", "status": "0xFF"}], "Failed to get Boot Information", 255,
     ["Enterprise Key management"]),
    ("defaults after policies", "default", [{"request": "dcmd", "opcode": "0x01020100", "status": "0xFF"}],
     "Failed to get Defaults Information", 255, []),
    ("capabilities after boot and defaults", "default",
     [{"request": "dcmd", "opcode": "0x010E0201", "status": "0xFF"}], "Failed to get Capabilities", 255, []),
    ("scheduled tasks", "default", [{"request": "dcmd", "opcode": "0x01070200", "status": "0xFF"}],
     "Failed to get Schedule Task Information", 255, ["Scheduled Tasks"]),
    ("a status whose low byte is 0", "default", [{"request": "dcmd", "opcode": "0x01070200", "status": "0x100"}],
     "Failed to get Schedule Task Information", 255, ["Scheduled Tasks"]),
    ("security protocol", "spdm.json", [{"request": "dcmd", "opcode": "0x01400100", "status": "0xFF"}],
     "Failed to get Security Protocol details", 255, ["Security Protocol properties"]),
    ("the firmware's text", "default", [{"request": "dcmd", "opcode": "0x010C0100", "status": "0x0C"}],
     "device does not exist", 12, []),
]


def topology_path(name):
    return DEFAULT if name == "default" else os.path.join(TOPOLOGIES, name)


def check_section_faults(arcadm, failures):
    for name, topology, faults, text, exit_code, absent in SECTION_FAULTS:
        code, output, _ = run(arcadm, topology_path(topology), "/c0 show all J", faults)
        reports = raid_reports(output)
        if len(reports) != 1:
            failures.append(f"{name}: no report")
            continue
        report = reports[0]
        status = report["Command Status"]
        rows = status.get("Detailed Status", [])
        require(failures, status.get("Status") == "Failure", f"{name}: Status is {status.get('Status')}")
        require(failures, len(rows) == 1 and rows[0].get("Status") == "Failed" and rows[0].get("ErrMsg") == text
                and rows[0].get("ErrCd") == exit_code, f"{name}: Detailed Status is {rows}")
        require(failures, code == exit_code, f"{name}: exit code {code}")
        data = report["Response Data"]
        for section in absent:
            require(failures, section not in data, f"{name}: {section} is stored")
        # The report goes on to its tables.
        require(failures, "PD LIST" in data, f"{name}: the report stopped")
    # An invalid-command answer of the schedules is no failure.
    code, output, _ = run(arcadm, DEFAULT, "/c0 show all J",
                          [{"request": "dcmd", "opcode": "0x01140200", "status": "0x02"}])
    report = raid_reports(output)[0]
    require(failures, report["Response Data"].get("Scheduled Tasks") == "NA" and code == 0
            and report["Command Status"]["Status"] == "Success", "invalid command: Scheduled Tasks not NA")


# Requests the report's parts may send more than once: none, every record is
# read once per controller and command and the sections share it.
RESENT = set()


def check_no_repeats(arcadm, failures):
    code, _, lines = run(arcadm, DEFAULT, "/c0 show all", trace=True)
    require(failures, code == 0, f"show all exit code {code}")
    raid = [line for line in lines if line.startswith("type=") and " status=" in line]
    counts = collections.Counter(raid)
    for line, count in counts.items():
        if count > 1 and not any(line.startswith(prefix) for prefix in RESENT):
            failures.append(f"sent {count} times: {line}")
    # The flash request goes out as the query only.
    flash = [line for line in raid if "opcode=0x010F0600" in line]
    require(failures, flash and all("mbox=0x00000001," in line for line in flash), f"flash requests: {flash}")


def check_security_protocol(arcadm, failures):
    """The security protocol section by protocol flags and record counts;
    counts beyond the bytes read name no rows."""
    measurement = bytearray(32)
    measurement[8] = 5
    measurement[16], measurement[20] = 1, 0x06
    certificate = bytearray(176)
    certificate[12] = 9
    for i in range(8):
        certificate[16 + 20 * i] = 0x10
        certificate[20 + 20 * i] = 0x01
    cases = [
        ("SPDM and CERBERUS", ["SPDM", "CERBERUS"], {}, "SPDM-1.02.00", 0, 0),
        ("CERBERUS", ["CERBERUS"], {}, "CERBERUS", 0, 0),
        ("neither", [], {}, "", 0, 0),
        ("counts beyond the pages", ["SPDM"], {"51": measurement.hex(), "50": certificate.hex()}, "SPDM-1.02.00",
         1, 8),
    ]
    for name, protocols, pages, protocol, measurements, certificates in cases:
        document = load(os.path.join(TOPOLOGIES, "spdm.json"))
        platform = document["controllers"][0]["platformSecurity"]
        platform["protocols"] = protocols
        platform["pages"].update(pages)
        code, output, _ = run(arcadm, document, "/c0 show all J")
        section = raid_reports(output)[0]["Response Data"].get("Security Protocol properties", {})
        require(failures, code == 0 and section.get("Security Protocol") == protocol,
                f"{name}: protocol {section.get('Security Protocol')!r}, exit {code}")
        rows = section.get("Measurement Algorithms", [])
        require(failures, len(rows) == measurements, f"{name}: {len(rows)} measurement rows")
        certs = section.get("Certificate Algorithms", [])
        require(failures, len(certs) == certificates, f"{name}: {len(certs)} certificate rows")
        if measurements:
            require(failures, rows[0] == {"ID": 0, "Specification": "DMTF",
                                          "Algorithm": "TPM_ALG_SHA_256, TPM_ALG_SHA_384"}, f"{name}: {rows[0]}")
        if certificates:
            require(failures, [c["SlotGroup No"] for c in certs] == list(range(8))
                    and certs[7]["Base Algorithm"] == "TPM_ALG_ECDSA_ECC_NIST_P256"
                    and certs[7]["Hash Algorithm"] == "TPM_ALG_SHA_256", f"{name}: {certs[7]}")


def main():
    arcadm = sys.argv[1]
    failures = []
    check_monitoring_keys(arcadm, failures)
    check_section_faults(arcadm, failures)
    check_security_protocol(arcadm, failures)
    check_no_repeats(arcadm, failures)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
