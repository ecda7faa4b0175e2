#!/usr/bin/env python3
"""Runs every read command against the default topology whose controller
answers every request with pseudo-random bytes, for the seeds given.

usage: garbage_answers.py ARCADM64 [--narrow | --hba | --writes] SEED...

Each command runs as text and as J with garbage in every answer, and with
--narrow also as J with garbage in one kind of answer at a time. With --hba
the commands that start the HBA library, the HBA show commands among them,
run with garbage in every MPI answer of the IT controller, and in every
answer of its driver. With --writes every command that changes a
controller runs with garbage in every answer of the controller it changes:
it must send no change after answers it cannot read, so its trace holds no
change request and the state file is left as it was. Each run must end by
itself within its bound, on no signal and without a sanitizer report; a
failure it reports must come with a non-zero exit; and under J its standard
output must be one JSON document (but for the few outputs that are text
even under J). No run may take more than 256 MB of resident memory (a
device's answer bounds nothing beyond what the controller can hold); the
sanitizers' own memory is not counted, so that bound holds without them.
"""
import json
import os
import re
import resource
import sys

from hostile_runs import report, run_bounded, run_directory, run_env
from topology import DEFAULT

# A bound for runs that never end: under the sanitizers, on a busy machine, an
# HBA's whole report over garbage (every read of the controller information
# walks the whole option-ROM area) takes several seconds.
BOUND = 30

# The most resident memory a run may take, in KB.
PEAK_KB = 256 * 1024
# The sanitizers keep freed memory aside and shadow the rest.
SANITIZED = "ASAN_OPTIONS" in os.environ


def over_peak(label, failures):
    """A failure for the first run that took more than PEAK_KB: the children's
    peak is the largest of any run so far."""
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    if SANITIZED or peak <= PEAK_KB or any("resident memory" in f for f in failures):
        return
    failures.append(f"{label}: {peak // 1024} MB of resident memory, more than {PEAK_KB // 1024} MB")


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
HBA_COMMANDS += [
    ("/c1 show events", True), ("/c1 show eventcounters", False), ("/c1 show rebuildrate", False),
    ("/c1 show temperature refClk perst htbparams assemblynumber bootdrive sasadd boardname tracernumber",
     False),
    ("/c1/eall show", False), ("/c1/eall show all", False), ("/c1/eall/sall show", False),
    ("/c1/sall show", False), ("/c1/s0 show all", False), ("/c1/s3 show all", False),
    ("/c1/pall show", False), ("/c1/pall show phyerrorcounters", False), ("/c1/p0,1,2 show phyevents", False),
    ("/c1/lnall show", False), ("/call show all", False),
]
# Garbage in every MPI answer ends at the first page header, which names no
# page asked for; garbage in the pages' bodies alone and in the devices'
# answers alone reaches the readers behind them.
HBA_FAULTS = [{"request": "mpi"}, {"request": "platform"}, {"request": "mpi", "action": 1},
              {"request": "mpi", "function": 0}]

# The commands that change a controller, on the default topology: the RAID
# controller's (c0) and the HBA's (c1). Their reads come first; with garbage
# in every answer none of them may go on to its change.
WRITE_COMMANDS = [
    "/c0 add vd r0 drives=252:6", "/c0 add vd r0 drives=252:7 name=garbage wb ra",
    "/c0/v0 del", "/c0/v1 del force", "/c0/vall del force", "/c0/v0 set wrcache=wt", "/c0/v0 set name=garbage",
    "/c0/v1 set rdcache=nora", "/c0/v0 start cc", "/c0/v0 start init", "/c0/v0 start init full",
    "/c0/v1 start migrate type=raid0", "/c0/v0 delete preservedcache", "/c0 set bgirate=45",
    "/c0 set rebuildrate=30", "/c0 set ccrate=20", "/c0 set prrate=10", "/c0 set patrolread=off",
    "/c0 set cc=off", "/c0 set jbod=on", "/c0 set time=systemtime", "/c0 set bios mode=soe",
    "/c0 delete events", "/c0 delete eventcounters", "/c0 flushcache", "/c0 start pr",
    "/c0/e252/s6 add hotsparedrive", "/c0/e252/s5 delete hotsparedrive", "/c0/e252/s6 set jbod",
    "/c0/e252/s0 set offline", "/c0/e252/s6 start locate", "/c0/e252/s6 spindown",
    "/c0/e252/s6 start erase simple", "/c0/e252/s6 reset phyerrorcounters", "/c0/p0 set linkspeed=6",
    "/c0/fall delete", "/c0/fall import",
    "/c1 delete events", "/c1 delete eventcounters", "/c1/p0 reset", "/c1/p1 set state=off",
    "/c1/pall set state=off", "/c1/p0,1,2 compare linkspeed=3",
]

# Trace lines of requests that change a controller. RAID: a DCMD that only
# sends (direction 1) or carries nothing (0), but for the reads that send a
# record; any SCSI command that writes. IT: configuration page writes,
# image downloads, SAS IO Unit Control, SEP writes, SEND DIAGNOSTIC, the
# hard reset, and writes to host files.
READS_THAT_SEND = {"0x01150800"}
CHANGE_LINES = [
    re.compile(r"^type=6 cmd=3 .*opcode=(?P<op>0x[0-9A-F]+) len=\d+ dir=[01] "),
    re.compile(r"^it call=cb27 .*func=0x04 action=[245] "),
    re.compile(r"^it call=cb27 .*func=0x(09|1B|18) "),
    re.compile(r"^it call=cb27 .*cdb=0x(1D|2A|8A|3B|55|15|04|48|42|93)[0-9A-F]* "),
    re.compile(r"^it call=(cb22|cb30|cb31|cb32|host:write) "),
]


def change_requests(trace):
    """The trace's lines of change requests."""
    if not os.path.exists(trace):
        return []
    found = []
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            for pattern in CHANGE_LINES:
                m = pattern.search(line)
                if m and not ("op" in pattern.groupindex and m.group("op") in READS_THAT_SEND):
                    found.append(line.strip())
                    break
    return found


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


def run(binary, seed, line, json_run, text_output, fault, work, failures, write=False):
    state = os.path.join(work, "arcadm-sim.json")
    trace = os.path.join(work, "trace.txt")
    with open(DEFAULT, encoding="utf-8") as f:
        topology = json.load(f)
    topology.setdefault("faults", []).append(dict(fault, garbage=seed))
    with open(state, "w", encoding="utf-8") as f:
        json.dump(topology, f)
    with open(state, "rb") as f:
        before = f.read()
    words = line.split() + (["J"] if json_run else [])
    env = run_env(state, "Europe/Berlin")
    if write:
        env["ARCADM_SIM_TRACE"] = trace
    label = f"seed {seed}, {fault}: {' '.join(words)}"
    proc = run_bounded([binary] + words, BOUND, label, failures, cwd=work, env=env)
    over_peak(label, failures)
    if not proc:
        return
    if write:
        changes = change_requests(trace)
        if changes:
            failures.append(f"{label}: a change sent after garbage answers:\n" + "\n".join(changes[:5]))
        with open(state, "rb") as f:
            if f.read() != before:
                failures.append(f"{label}: the state file changed")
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
    writes = "--writes" in options
    # --shard=K/N: only every Nth command from the Kth, so that ctest can run
    # the slow narrow runs side by side.
    shard, shards = 0, 1
    for option in options:
        if option.startswith("--shard="):
            shard, shards = (int(n) for n in option[len("--shard="):].split("/"))
    failures = []
    for seed in (int(s, 0) for s in sys.argv[2:] if not s.startswith("--")):
        commands = HBA_COMMANDS if hba else COMMANDS
        if writes:
            commands = [(line, False) for line in WRITE_COMMANDS]
        for line, text_output in commands[shard::shards]:
            if writes:
                # Garbage in every answer: with some answers served a change
                # may rest on them.
                faults = HBA_FAULTS[:2] if line.startswith("/c1") else [{"request": "any"}]
                runs = [(fault, json_run) for fault in faults for json_run in (False, True)]
            elif hba:
                runs = [(fault, json_run) for fault in HBA_FAULTS for json_run in (False, True)]
            else:
                runs = [({"request": "any"}, False), ({"request": "any"}, True)]
                runs += [(fault, True) for fault in NARROW] if narrow else []
            for fault, json_run in runs:
                with run_directory("arcadm-garbage-") as work:
                    run(binary, seed, line, json_run, text_output, fault, work, failures, writes)
    return report(failures, f"{len(failures)} failing runs")


if __name__ == "__main__":
    sys.exit(main())
