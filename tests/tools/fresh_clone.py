#!/usr/bin/env python3
"""A first run as a new user makes it: the git-tracked tree copied into a
fresh directory, `tools/run show` there configures and builds from nothing
and finds both controllers of the default topology, the RAID controller 0
and the HBA 1. The first run, on a machine that seems to lack every
package, says on standard error what it installs, that it builds and how
far it got; its standard output is the program's alone, the same as the
next run's, which has nothing to build and says nothing of its own. Every
file the runs leave in the copy is one .gitignore covers.

usage: fresh_clone.py SOURCE_ROOT [COMPILER_LAUNCHER]

A compiler launcher (the one the calling build uses, ccache say) only speeds
the build up; the build tree is new all the same.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


def tracked_files(root):
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True, check=True).stdout
    return [name for name in listed.decode().split("\0") if name]


def copy_tree(root, names, target):
    """The tracked files as they are in the working tree; one deleted there stays out."""
    for name in names:
        source = os.path.join(root, name)
        if not os.path.lexists(source):
            continue
        destination = os.path.join(target, name)
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        shutil.copy2(source, destination, follow_symlinks=False)


def environment(clone, launcher):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("ARCADM_SIM_") and k not in ("CMAKE_CXX_COMPILER_LAUNCHER", "CMAKE_C_COMPILER_LAUNCHER")}
    env.update({"TZ": "UTC", "LC_ALL": "C"})
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "5")
    if launcher:
        env["CMAKE_CXX_COMPILER_LAUNCHER"] = env["CMAKE_C_COMPILER_LAUNCHER"] = launcher
        # Paths relative to the copy, so that the next fresh copy meets the cache.
        env["CCACHE_BASEDIR"] = clone
        env["CCACHE_NOHASHDIR"] = "1"
    return env


def run(clone, env, words, timeout):
    return subprocess.run([os.path.join(clone, "tools", "run")] + words, cwd=clone, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)


def without_packages(env, bin_dir):
    """The environment of a machine where the package database knows none of
    the build's packages and the installer does nothing."""
    os.makedirs(bin_dir)
    stubs = {"dpkg-query": "exit 1\n", "apt-get": "exit 0\n", "sudo": 'exec "$@"\n'}
    for name, body in stubs.items():
        path = os.path.join(bin_dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n" + body)
        os.chmod(path, 0o755)
    return dict(env, PATH=bin_dir + os.pathsep + env.get("PATH", ""))


def decoded(data):
    return data.decode("utf-8", "replace")


def check_first_run(first, again, failures):
    """The build speaks on standard error only; standard output is the program's."""
    err = decoded(first.stderr)
    for wanted, what in ((r"(?m)^tools/deps: installing bison ", "the packages it installs"),
                         (r"configuring and building arcadm64 and the simulated controllers", "that it builds"),
                         (r"(?m)^\[\d+/\d+\] ", "the build's progress")):
        if not re.search(wanted, err):
            failures.append(f"first tools/run show: standard error does not show {what}\n{err[-3000:]}")
    if first.stdout != again.stdout:
        failures.append(f"first tools/run show: standard output differs from the next run's\n"
                        f"first:\n{decoded(first.stdout)}\nnext:\n{decoded(again.stdout)}")
    if again.stderr:
        failures.append(f"tools/run show with nothing to build wrote to standard error:\n{decoded(again.stderr)}")


def check_show(proc, failures):
    out = proc.stdout.decode("utf-8", "replace")
    if proc.returncode != 0:
        failures.append(f"tools/run show: exit code {proc.returncode}\nstdout:\n{out}\n"
                        f"stderr:\n{proc.stderr.decode('utf-8', 'replace')}")
        return
    for text in ("Status = Success", "Number of Controllers = 2", "HostLink IT Version = ",
                 "\n  0 ZephRAID9470-8i "):
        if text not in out:
            failures.append(f"tools/run show: the output lacks {text!r}\n{out}")


def check_hba(proc, failures):
    """Controller 1 is the HBA: found, whatever its show prints."""
    out = proc.stdout.decode("utf-8", "replace")
    try:
        status = json.loads(out)["Controllers"][0]["Command Status"]
    except (ValueError, KeyError, IndexError, TypeError):
        failures.append(f"tools/run /c1 show J: no status block\n{out}")
        return
    if status.get("Controller") != 1 or "not found" in status.get("Description", ""):
        failures.append(f"tools/run /c1 show J: the HBA is not controller 1\n{out}")


def check_left_behind(clone, names, failures):
    """What the runs left beside the tracked files (logs, the state file, the
    local configuration) is all covered by .gitignore, so a clone's git
    status stays clean."""
    subprocess.run(["git", "init", "-q", clone], capture_output=True, check=True)
    listed = subprocess.run(["git", "-C", clone, "ls-files", "-z", "--others", "--exclude-standard"],
                            capture_output=True, check=True).stdout
    tracked = set(names)
    left = sorted(name for name in listed.decode().split("\0") if name and name not in tracked)
    if left:
        failures.append("files the runs left that .gitignore does not cover: " + ", ".join(left))


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    launcher = sys.argv[2] if len(sys.argv) == 3 else ""
    with tempfile.TemporaryDirectory(prefix="arcadm-clone-") as work:
        clone = os.path.join(work, "arcadm")
        names = tracked_files(root)
        copy_tree(root, names, clone)
        # The HBA library keeps its log in the copy and starts no enclosure monitor.
        config = os.path.join(clone, "hostlinkconfit.ini")
        with open(config, "w", encoding="utf-8") as f:
            f.write("DEBUGDIR=.\nENCLOSUREPOLLING=0\n")
        os.chmod(config, 0o600)
        env = environment(clone, launcher)
        failures = []
        first = run(clone, without_packages(env, os.path.join(work, "bin")), ["show"], timeout=3000)
        check_show(first, failures)
        if not failures:
            again = run(clone, env, ["show"], timeout=120)
            check_show(again, failures)
            check_first_run(first, again, failures)
        if not failures:
            check_hba(run(clone, env, ["/c1", "show", "J"], timeout=120), failures)
        if not os.path.exists(os.path.join(clone, "arcadm-sim.json")):
            failures.append("the first run made no ./arcadm-sim.json")
        check_left_behind(clone, names, failures)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
