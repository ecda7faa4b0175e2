#!/usr/bin/env python3
"""Runs every read command against the default topology whose controller
answers every request with pseudo-random bytes, for the seeds given.

usage: garbage_answers.py ARCADM64 [--narrow | --hba] SEED...

Each command runs as text and as J with garbage in every answer, and with
--narrow also as J with garbage in one kind of answer at a time. With --hba
the commands that start the HBA library run with garbage in every MPI
answer of the IT controller, and in every answer of its driver. Each run must end by itself within its bound, on no signal and without a
sanitizer report; a failure it reports must come with a non-zero exit; and
under J its standard output must be one JSON document (but for the few
outputs that are text even under J).
"""
import json
import os
import sys
import tempfile

from hostile_runs import report, run_bounded

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT = os.path.join(HERE, "..", "..", "sim", "topologies", "default.json")
# A bound for runs that never end: under the sanitizers, on a busy machine, an
# HBA's whole report over garbage (every read of the controller information
# walks the whole option-ROM area) takes several seconds.
BOUND = 30

# The read commands; those marked text print text even under J.
COMMANDS = [
    ("/c0 show", False), ("/c0 show all", False), ("/call show", False), ("/call show all", False),
    ("show", False), ("show all", False), ("/c0 show sasadd", False),
    ("/c0 show freespace", False), ("/c0 show rebuildrate", False), ("/c0 show alarm", False),
    ("/c0/vall show", False), ("/c0/vall show all", False), ("/c0/v0 show all", False),
    ("/c0/vall show bgi", False), ("/c0/vall show autobgi", False), ("/c0/v0 show cc", False),
    ("/c0/vall show unmap", False), ("/c1/v0 show consistencycheck", False),
    ("/c0/dall show", False), ("/c0/dall show all", False), ("/c0/d0 show all", False),
    ("/c0/dall show mirror", False), ("/c0/dall show tierlyn", False),
    ("/c0/eall show", False), ("/c0/eall show all", False), ("/c0/e252 show status", False),
    ("/c0/e252 show status extended", False), ("/c0/eall show phyerrorcounters", False),
    ("/c0/eall/sall show", False), ("/c0/eall/sall show all", False), ("/c0/e252/s0 show all", False),
    ("/c0/eall/sall show jbod all", False), ("/c0/e252/s0,1,3 show poh", False),
    ("/c0/e252/s1 show securitykey keyid", False), ("/c0/e252/s0 show smart", False),
    ("/c0/s4 show all", False), ("/c0/sall show", False), ("/c0/jbod 0 show init", False),
    ("/c0/bbu show", False), ("/c0/bbu show all", False), ("/c0/bbu show status", False),
    ("/c0/bbu show learn", False), ("/c0/bbu show modes", False), ("/c0/dk show all", False),
    ("/c0/dk show properties", False), ("/c0/cv show all", False), ("/c0/fall show", False),
    ("/c0/fall show all", False), ("/call/vall show all", False), ("/call/eall/sall show all", False),
    ("/c0 show events", True), ("/c0 show events type=latest=5 filter=warning,fatal", True),
    ("/c0 show eventloginfo", False), ("/c0 show termlog", True), ("/c0 show all help", True),
    ("/c0 show bgirate migraterate spinupdrivecount spinupdelay eccbucketsize eccbucketleakrate abortcconerror "
     "bootwithpinnedcache loadbalancemode usefdeonlyencrypt rebuildrate prrate limitMaxRateSATA ccrate dpm "
     "sgpioforce autorebuild eghs smartpollinterval ocr copyback jbod cachebypass prcorrectunconfiguredareas ncq "
     "maintainpdfailhistory restorehotspare batterywarning cacheflushint coercion activityforlocate unmap "
     "securitykey keyid", False),
    ("/c0 show pi largeqd largeiosupport maintenance hddthermalpollinterval ssdthermalpollinterval iov "
     "immediateio driveactivityled sesmonitoring failpdonsmarterror jbodwritecache badblocks alarm "
     "foreignautoimport configautobalance ldlimit flushwriteverify sesmultipathcfg deviceorderbyfirmware "
     "parityreadcachebypass overrideslowarraythresholds refclk perst capturesodpllogs", False),
    ("/c0 show pr cc bootdrive ds pi personality autopdcache perfmodevalues", False),
    ("/c0 show pr wbsupport pci time directpdmapping", False), ("/c0 show bootdrive bios time directpdmapping", False),
    ("/c0 show patrolread cc", False), ("/c0 show ds", False), ("/c0 show linkconfig", False),
    ("/c0 show pdfaileventoptions backplane pci temperature powermonitoringinfo", False),
    ("/c0 show pdfailevents", False), ("/c0 show perfmode perfmodevalues", False),
    ("/c0 show personality autoconfig jbodhostledmgmt", False), ("/c0 show sbr", False),
    ("/c0 show wbsupport", False), ("/c0 show powermonitoringinfo", False), ("show ctrlcount", False),
    ("/c0 show events type=ccincon vd=1", True), ("/c0/bbu show gasgauge offset=0x10 numbytes=2", False),
    ("/c0/bbu show learn status", False), ("/c0/dk show", False), ("/c0/e252 show all", False),
    ("/c0/e252/s0,1,3 show poh ignoreselftest", False), ("/c0/eall/sall show jbod", False),
    ("/c0/e252/s6 show jbod", False), ("/c0/f0 show", False), ("/c0/fall show securityKey=Escrow#Key6", False),
]

# Every command starts the HBA library over the IT controller (/c1).
HBA_COMMANDS = [
    ("show", False), ("show all", False), ("/call show", False), ("/c1 show", False),
    ("/c1 show all", False), ("/c1/sall show all", False), ("/c0 show", False),
]
HBA_FAULTS = [{"request": "mpi"}, {"request": "platform"}]


def statuses(document):
    """Every "Status" value of the document's command status blocks."""
    if isinstance(document, dict):
        for key, value in document.items():
            if key == "Command Status" and isinstance(value, dict) and "Status" in value:
                yield value["Status"]
            else:
                yield from statuses(value)
    elif isinstance(document, list):
        for item in document:
            yield from statuses(item)


# Garbage in one answer at a time, the others served: the readers of the
# later records are reached too.
NARROW = [
    {"request": "ctrlInfo"}, {"request": "scsi"}, {"request": "smp"},
    *({"request": "dcmd", "opcode": op} for op in (
        "0x01010000", "0x010E8481", "0x01020100", "0x02010000", "0x02010100", "0x02020000",
        "0x02060000", "0x03010000", "0x03020000", "0x03080000", "0x04010000", "0x09010000",
        "0x01040100", "0x01040200", "0x01040300", "0x05010000", "0x05020000", "0x05030000")),
]


def run(binary, seed, line, json_run, text_output, fault, work, failures):
    state = os.path.join(work, "arcadm-sim.json")
    with open(DEFAULT, encoding="utf-8") as f:
        topology = json.load(f)
    topology.setdefault("faults", []).append(dict(fault, garbage=seed))
    with open(state, "w", encoding="utf-8") as f:
        json.dump(topology, f)
    words = line.split() + (["J"] if json_run else [])
    env = dict(os.environ, ARCADM_SLEEP_SCALE="0", ARCADM_SIM_STATE=state, TZ="Europe/Berlin", LC_ALL="C")
    label = f"seed {seed}, {fault}: {' '.join(words)}"
    proc = run_bounded([binary] + words, BOUND, label, failures, cwd=work, env=env)
    if not proc:
        return
    out = proc.stdout.decode("utf-8", "replace")
    err = proc.stderr.decode("utf-8", "replace")
    # A line the grammar does not know is answered with the help, as text.
    if json_run and not text_output and "syntax error" not in err:
        try:
            document = json.loads(out)
        except ValueError as e:
            failures.append(f"{label}: the output is not one JSON document: {e}\n{out[-3000:]}")
            return
        if "Failure" in statuses(document) and proc.returncode == 0:
            failures.append(f"{label}: a failure reported with exit code 0\n{out[-3000:]}")
    elif "Status = Failure" in out and proc.returncode == 0:
        failures.append(f"{label}: a failure reported with exit code 0\n{out[-3000:]}")


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    binary = sys.argv[1]
    options = [a for a in sys.argv[2:] if a.startswith("--")]
    narrow = "--narrow" in options
    hba = "--hba" in options
    # --shard=K/N: only every Nth command from the Kth, so that ctest can run
    # the slow narrow runs side by side.
    shard, shards = 0, 1
    for option in options:
        if option.startswith("--shard="):
            shard, shards = (int(n) for n in option[len("--shard="):].split("/"))
    failures = []
    for seed in (int(s, 0) for s in sys.argv[2:] if not s.startswith("--")):
        commands = HBA_COMMANDS if hba else COMMANDS
        for line, text_output in commands[shard::shards]:
            if hba:
                runs = [(fault, json_run) for fault in HBA_FAULTS for json_run in (False, True)]
            else:
                runs = [({"request": "any"}, False), ({"request": "any"}, True)]
                runs += [(fault, True) for fault in NARROW] if narrow else []
            for fault, json_run in runs:
                with tempfile.TemporaryDirectory(prefix="arcadm-garbage-") as work:
                    run(binary, seed, line, json_run, text_output, fault, work, failures)
    return report(failures, f"{len(failures)} failing runs")


if __name__ == "__main__":
    sys.exit(main())
