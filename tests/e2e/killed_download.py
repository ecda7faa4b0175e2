#!/usr/bin/env python3
"""Kills firmware downloads between their pieces and runs the next download
against what they left.

usage: killed_download.py ARCADM64

The RAID controller's flash: the first chunk is a served fault with
`delayMs`, so the run is killed once that chunk reached the state file and
its side file. The transfer stays open: the next download is refused with
the state and its side file unchanged, also when the side file lost bytes,
and forceclose flashes the image whole. A copy of that state under another
name reaches none of the original's side file: its forceclose flashes into
its own. The HBA: the run is killed once the trace shows some pieces; the
state never counts more than the side file holds, and the next download
starts anew and flashes the image whole, also when the side file is gone;
a restart of the HBA ends the download instead.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time

from hostile_runs import report, run_directory, run_env

BOUND = 60
HOLD_MS = 30000
RAID_SIZE = 4 * 1024 * 1024
HBA_SIZE = 8 * 1024 * 1024
HBA_PIECES_BEFORE_KILL = 8
LEFT_OPEN = 15


def env_of(state, trace=None):
    env = run_env(state)
    env.pop("ARCADM_SIM_TRACE", None)
    if trace:
        env["ARCADM_SIM_TRACE"] = trace
    return env


def run(binary, state, work, words):
    return subprocess.run([binary] + words, cwd=work, env=env_of(state), stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=BOUND)


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def flash_of(state, index):
    return read_json(state)["controllers"][index].get("flash", {})


def kill_when(proc, reached, label, failures):
    """Kills the run once reached() holds; False when it never did."""
    end = time.monotonic() + BOUND
    while time.monotonic() < end and proc.poll() is None:
        try:
            if reached():
                proc.send_signal(signal.SIGKILL)
                proc.wait()
                return True
        except (OSError, ValueError, KeyError):
            pass
        time.sleep(0.005)
    proc.kill()
    proc.wait()
    failures.append(f"{label}: the run ended or waited {BOUND} seconds before the point to kill it")
    return False


def images(build, work):
    """A controller image and an HBA image (the running one uploaded, padded
    with zeros), both a few MiB."""
    tool = os.path.join(build, "fwimage")
    app = os.path.join(work, "app.rom")
    subprocess.run([tool, app, json.dumps({"size": RAID_SIZE, "components": [
        {"tag": "APP ", "version": "5.400.01-4100", "env": ["PACKAGE=52.40.0-5300"]}]})], check=True)
    state = os.path.join(work, "upload.json")
    shutil.copy(os.path.join(build, "arcadm-sim-default.json"), state)
    proc = run(os.path.join(build, "arcadm64"), state, work, ["/c1", "get", "firmware", "file=fw.rom"])
    if proc.returncode != 0:
        sys.exit(f"the upload failed: {proc.stdout}{proc.stderr}")
    hba = os.path.join(work, "hba.rom")
    uploaded = read_bytes(os.path.join(work, "fw.rom"))
    with open(hba, "wb") as f:
        f.write(uploaded + bytes(HBA_SIZE - len(uploaded)))
    return read_bytes(app), read_bytes(hba)


def expect_exit(proc, code, label, failures):
    if proc.returncode != code:
        failures.append(f"{label}: exit {proc.returncode}, expected {code}\n{proc.stdout}{proc.stderr}")


def expect_kept(state, index, kind, image, label, failures):
    """The pending image the flash keeps is the image, whole, in its side file."""
    entry = flash_of(state, index).get("pending", {})
    entry = entry.get(kind) if kind else entry
    if not isinstance(entry, dict) or entry.get("held") != len(image):
        failures.append(f"{label}: the pending image is {entry}")
        return
    name = os.path.join(os.path.dirname(state), entry["file"])
    if not entry["file"].startswith(os.path.basename(state) + ".") or read_bytes(name) != image:
        failures.append(f"{label}: {entry['file']} does not hold the image")


def files_of(state):
    return {n: read_bytes(os.path.join(os.path.dirname(state), n))
            for n in os.listdir(os.path.dirname(state)) if n.startswith(os.path.basename(state) + ".")
            and not n.endswith(".lock")}


def raid(binary, build, work, image, failures):
    state = os.path.join(work, "raid.json")
    document = read_json(os.path.join(build, "arcadm-sim-default.json"))
    document["faults"] = [{"request": "dcmd", "opcode": "0x010F0200", "served": True, "status": 0,
                           "delayMs": HOLD_MS, "count": 1}]
    with open(state, "w", encoding="utf-8") as f:
        json.dump(document, f)
    label = "RAID download killed after its first chunk"
    proc = subprocess.Popen([binary, "/c0", "download", "file=app.rom"], cwd=work, env=env_of(state),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not kill_when(proc, lambda: flash_of(state, 0)["download"]["held"] > 0, label, failures):
        return
    download = flash_of(state, 0)["download"]
    side = os.path.join(work, "raid.json.mfi0.flash")
    if download.get("file") != "raid.json.mfi0.flash" or download.get("total") != len(image) or \
            not os.path.exists(side) or read_bytes(side) != image[:download["held"]]:
        failures.append(f"{label}: the transfer left is {download}")
        return

    # The next download finds the transfer open and changes nothing.
    before, before_files = read_bytes(state), files_of(state)
    expect_exit(run(binary, state, work, ["/c0", "download", "file=app.rom"]), LEFT_OPEN, label, failures)
    if read_bytes(state) != before or files_of(state) != before_files:
        failures.append(f"{label}: the refused download changed the state or its side files")

    # A copy under another name reaches none of the original's side file.
    copy = os.path.join(work, "copy.json")
    shutil.copy(state, copy)
    copy_label = "a copy of the killed run's state"
    expect_exit(run(binary, copy, work, ["/c0", "download", "file=app.rom", "forceclose"]), 0, copy_label,
                failures)
    expect_kept(copy, 0, None, image, copy_label, failures)
    if read_bytes(state) != before or files_of(state) != before_files:
        failures.append(f"{copy_label}: the original's state or side file changed")

    # A side file that lost bytes: still open, still refused, forceclose flashes.
    with open(side, "r+b") as f:
        f.truncate(download["held"] // 2)
    lost_label = "a side file shorter than its count"
    before, before_files = read_bytes(state), files_of(state)
    expect_exit(run(binary, state, work, ["/c0", "download", "file=app.rom"]), LEFT_OPEN, lost_label, failures)
    if read_bytes(state) != before or files_of(state) != before_files:
        failures.append(f"{lost_label}: the refused download changed the state or its side files")
    expect_exit(run(binary, state, work, ["/c0", "download", "file=app.rom", "forceclose"]), 0, lost_label,
                failures)
    expect_kept(state, 0, None, image, lost_label, failures)
    if os.path.exists(side):
        failures.append(f"{lost_label}: the closed transfer's side file stayed")


def hba(binary, build, work, image, failures):
    state = os.path.join(work, "hba.json")
    shutil.copy(os.path.join(build, "arcadm-sim-default.json"), state)
    trace = os.path.join(work, "hba.trace")
    side = os.path.join(work, "hba.json.it0.download")

    def pieces():
        if not os.path.exists(trace):
            return 0
        with open(trace, encoding="utf-8", errors="replace") as f:
            return sum("func=0x09" in line for line in f)

    # What follows the killed run: the next download, the same once the
    # side file is gone, or a restart of the HBA, which ends the download.
    for then in ("next", "gone", "restart"):
        label = f"HBA download killed after {HBA_PIECES_BEFORE_KILL} pieces" + \
            {"next": "", "gone": ", its side file then gone", "restart": ", then the HBA restarted"}[then]
        if os.path.exists(trace):
            os.unlink(trace)
        proc = subprocess.Popen([binary, "/c1", "download", "file=hba.rom", "noreset"], cwd=work,
                                env=env_of(state, trace), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        if not kill_when(proc, lambda: pieces() >= HBA_PIECES_BEFORE_KILL, label, failures):
            return
        download = flash_of(state, 1).get("download")
        if not download or not 0 < download["held"] < len(image):
            failures.append(f"{label}: the run was not killed in the middle: {download}")
            return
        held = read_bytes(side) if os.path.exists(side) else b""
        if len(held) < download["held"] or held[:download["held"]] != image[:download["held"]]:
            failures.append(f"{label}: the state counts more than the side file holds: {download}")
        if then == "gone":
            os.unlink(side)
        if then == "restart":
            expect_exit(run(binary, state, work, ["/c1", "restart"]), 0, label, failures)
        else:
            # The next download starts anew and flashes the image whole.
            expect_exit(run(binary, state, work, ["/c1", "download", "file=hba.rom", "noreset"]), 0, label,
                        failures)
            expect_kept(state, 1, "firmware", image, label, failures)
        if os.path.exists(side) or "download" in flash_of(state, 1):
            failures.append(f"{label}: the ended transfer stayed")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    build = os.path.dirname(binary)
    failures = []
    with run_directory("arcadm-killed-download-") as work:
        app, hba_image = images(build, work)
        raid(binary, build, work, app, failures)
        hba(binary, build, work, hba_image, failures)
    return report(failures, f"4 killed downloads, {len(failures)} failures")


if __name__ == "__main__":
    sys.exit(main())
