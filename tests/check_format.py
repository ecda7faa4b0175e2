#!/usr/bin/env python3
"""Checks that every tracked C++ file is as the pinned clang-format leaves it.

usage: check_format.py SOURCE_DIR       list each tracked .cpp/.h file the formatter would change
       check_format.py --self-test      check the checker on a small made-up tree

The formatter's major version is pinned (tools/deps installs it): another
version formats some constructs differently, so its verdict would be noise.
Where the pinned formatter is absent the check is skipped (exit 77) and says so.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

import pinned_tool

PINNED_MAJOR = 14
SKIP = 77
# What --dry-run says of each place it would change.
WARNING = re.compile(r"^(.+?):\d+:\d+: (?:warning|error): code should be clang-formatted")


def formatter():
    """The pinned formatter's path, or None."""
    return pinned_tool.find("clang-format", PINNED_MAJOR)


def tracked_sources(root):
    out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", "*.cpp", "*.h"],
                         capture_output=True, text=True, check=True).stdout
    return sorted(p for p in out.split("\0") if p)


class FormatterFailed(Exception):
    pass


def unformatted(tool, root, files):
    """The files among FILES (relative to ROOT) that the formatter would change.
    Raises FormatterFailed when the formatter itself fails (a style it cannot
    read, a file it cannot open): that is no verdict on the format."""
    changed = set()
    # In batches on every core: one process per file would take minutes.
    batches = [files[i:i + 50] for i in range(0, len(files), 50)]

    def run(batch):
        return subprocess.run([tool, "--style=file", "--dry-run", "--ferror-limit=1"] + batch,
                              cwd=root, capture_output=True, text=True)

    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
        for proc in pool.map(run, batches):
            # A dry run that only finds changes still exits 0.
            if proc.returncode != 0:
                raise FormatterFailed(proc.stderr.strip()[-2000:])
            for line in proc.stderr.splitlines():
                m = WARNING.match(line)
                if m:
                    changed.add(os.path.relpath(os.path.join(root, m.group(1)), root))
    return sorted(changed)


def check(root):
    tool = formatter()
    if tool is None:
        print(f"SKIPPED: clang-format {PINNED_MAJOR} is not installed (tools/deps installs it); "
              "the format is not checked")
        return SKIP
    files = tracked_sources(root)
    try:
        changed = unformatted(tool, root, files)
    except FormatterFailed as failure:
        print(f"{os.path.basename(tool)} failed, so the format is not known:\n{failure}")
        return 1
    if changed:
        print(f"{len(changed)} of {len(files)} tracked C++ files differ from .clang-format "
              f"(clang-format {PINNED_MAJOR}); format them with {os.path.basename(tool)} -i --style=file:")
        for path in changed:
            print("  " + path)
        return 1
    print(f"{len(files)} tracked C++ files match .clang-format (clang-format {PINNED_MAJOR})")
    return 0


def self_test():
    tool = formatter()
    if tool is None:
        print(f"SKIPPED: clang-format {PINNED_MAJOR} is not installed; the self-test does not run")
        return SKIP
    here = os.path.dirname(os.path.abspath(__file__))
    style = os.path.join(here, "..", ".clang-format")
    with tempfile.TemporaryDirectory() as root:
        shutil.copy(style, os.path.join(root, ".clang-format"))
        sources = {
            "good.cpp": "int f() { return 1; }\n",
            "bad.cpp": "int g() {  return 2; }\n",
            "bad.h": "#pragma once\nstruct S{int a;};\n",
            "untracked.cpp": "int h() {  return 3; }\n",
            "notes.txt": "int  not  code;\n",
        }
        for name, text in sources.items():
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"]
        subprocess.run(git + ["init", "-q"], check=True)
        subprocess.run(git + ["add", ".clang-format", "good.cpp", "bad.cpp", "bad.h", "notes.txt"], check=True)
        found = unformatted(tool, root, tracked_sources(root))
        if found != ["bad.cpp", "bad.h"]:
            print(f"self-test: expected bad.cpp and bad.h, found {found}")
            return 1
        for name in ("bad.cpp", "bad.h"):
            subprocess.run([tool, "-i", "--style=file", name], cwd=root, check=True)
        found = unformatted(tool, root, tracked_sources(root))
        if found:
            print(f"self-test: formatted files still listed: {found}")
            return 1
        # A style the formatter cannot read fails the check, not passes it.
        with open(os.path.join(root, ".clang-format"), "w") as f:
            f.write("BasedOnStyle: NoSuchStyle\n")
        if check(root) != 1:
            print("self-test: a formatter that fails passed the check")
            return 1
    print("self-test passed")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    return check(argv[1])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
