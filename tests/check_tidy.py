#!/usr/bin/env python3
"""Runs the pinned clang-tidy with .clang-tidy over the program's and the
simulators' sources, each as the build compiles it.

usage: check_tidy.py SOURCE_DIR BUILD_DIR   analyse every source of BUILD_DIR's compile commands
                                            outside tests/ and the build trees; list each finding
       check_tidy.py --self-test            check the checker on a small made-up tree

Every finding fails the check: fix it or, where the code is right, suppress it
at its line with "// NOLINT(check-name): reason". The headers of the tree are
analysed where a source includes them (those of tests/ are not); the
generated grammar and the tests are not analysed.

The analyser's major version is pinned (tools/deps installs it): another
version has other checks and other verdicts. Where the pinned analyser is
absent the check is skipped (exit 77) and says so.
"""
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pinned_tool

PINNED_MAJOR = 14
SKIP = 77
# The head line of one diagnostic; notes and the quoted code follow it.
DIAGNOSTIC = re.compile(r"^(?P<where>.+?:\d+:\d+): (?P<level>warning|error): (?P<text>.*?)(?: \[(?P<check>[^\]]+)\])?$")
NOTE = re.compile(r"^.+?:\d+:\d+: note: ")


def analyser():
    """The pinned analyser's path, or None."""
    return pinned_tool.find("clang-tidy", PINNED_MAJOR)


def within(path, folder):
    return os.path.commonpath([path, folder]) == folder


def sources(root, build):
    """The sources the compile commands name under ROOT, outside tests/ and
    any build tree, each once."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    root = os.path.realpath(root)
    left_out = [os.path.join(root, "tests"), os.path.realpath(build)]
    found = set()
    for entry in commands:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if not within(path, root) or any(within(path, folder) for folder in left_out):
            continue
        # The presets' build trees lie in the source tree (build, build-asan, ...).
        if os.path.relpath(path, root).split(os.sep)[0].startswith("build"):
            continue
        found.add(path)
    return sorted(found)


def header_filter(root):
    """A pattern for the headers worth a finding: those of the tree's folders
    (records/ holds only headers), not those of tests/, of a build tree or of
    the system."""
    root = os.path.realpath(root)
    folders = [name for name in os.listdir(root)
               if os.path.isdir(os.path.join(root, name)) and name != "tests"
               and not name.startswith((".", "build"))]
    escaped = re.sub(r"([.^$|()\[\]{}*+?\\])", r"\\\1", root)
    return "^" + escaped + "/(" + "|".join(sorted(re.escape(f) for f in folders)) + ")/"


class AnalyserFailed(Exception):
    pass


def analyse(tool, root, build, files, jobs=None):
    """The findings in FILES, each once (a header's finding comes from every
    source that includes it), as {head line: the lines of its notes}.
    Raises AnalyserFailed when the analyser fails without a finding (it cannot
    read the configuration or the compile commands): that is no verdict."""
    root = os.path.realpath(root)
    config = os.path.join(root, ".clang-tidy")
    pattern = header_filter(root)

    def run(path):
        return path, subprocess.run([tool, "-p", build, f"--config-file={config}", f"--header-filter={pattern}",
                                     "--quiet", path], cwd=root, capture_output=True, text=True)

    findings = {}
    # One process per source, on every core this process may use.
    jobs = jobs or len(os.sched_getaffinity(0))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for path, proc in pool.map(run, files):
            current = None
            here = 0
            for line in proc.stdout.splitlines():
                m = DIAGNOSTIC.match(line)
                if m:
                    where = os.path.relpath(m.group("where"), root)
                    check = m.group("check") or "clang-diagnostic-error"
                    current = f"{where}: {m.group('text')} [{check.split(',')[0]}]"
                    here += 1
                    findings.setdefault(current, [])
                elif current and NOTE.match(line) and line not in findings[current]:
                    findings[current].append(line)
            if proc.returncode != 0 and here == 0:
                raise AnalyserFailed(f"{os.path.relpath(path, root)}:\n" +
                                     (proc.stderr.strip() or proc.stdout.strip())[-2000:])
    return findings


def check(root, build):
    tool = analyser()
    if tool is None:
        print(f"SKIPPED: clang-tidy {PINNED_MAJOR} is not installed (tools/deps installs it); "
              "the sources are not analysed")
        return SKIP
    if not os.path.exists(os.path.join(build, "compile_commands.json")):
        print(f"{build} has no compile_commands.json: configure it with CMAKE_EXPORT_COMPILE_COMMANDS")
        return 1
    files = sources(root, build)
    if not files:
        print(f"the compile commands of {build} name no source of {root}")
        return 1
    started = time.monotonic()
    try:
        findings = analyse(tool, root, build, files)
    except AnalyserFailed as failure:
        print(f"{os.path.basename(tool)} failed, so the sources are not analysed:\n{failure}")
        return 1
    took = time.monotonic() - started
    if findings:
        plural = "" if len(findings) == 1 else "s"
        print(f"{len(findings)} finding{plural} of clang-tidy {PINNED_MAJOR} with .clang-tidy in {len(files)} "
              "sources; fix each or, where the code is right, end its line with // NOLINT(check-name): reason")
        for head in sorted(findings):
            print(head)
            for note in findings[head][:12]:
                print("    " + note.replace(os.path.realpath(root) + os.sep, ""))
        return 1
    print(f"{len(files)} sources have no finding of clang-tidy {PINNED_MAJOR} with .clang-tidy ({took:.0f} s)")
    return 0


# The made-up tree of the self-test (None: the project's own file). Only the
# sources in lib/ are analysed; the header in lib/ is reported once though two
# sources include it, the one in tests/ not at all.
SELF_TEST_FILES = {
    ".clang-tidy": None,
    "lib/Moved.h": "#pragma once\n#include <string>\n#include <utility>\n"
                   "inline std::string movedTwice(std::string s)\n"
                   "{\n    std::string t = std::move(s);\n    return t + s;\n}\n",
    "lib/good.cpp": "#include <string>\n#include <utility>\n"
                    "std::string good(std::string s)\n{\n    std::string t = std::move(s);\n    return t;\n}\n",
    "lib/moved.cpp": "#include <string>\n#include <utility>\n"
                     "std::string moved(std::string s)\n{\n    std::string t = std::move(s);\n    return t + s;\n}\n",
    "lib/kept.cpp": "#include <string>\n#include <utility>\n"
                    "std::string kept(std::string s)\n{\n    std::string t = std::move(s);\n"
                    "    return t + s;  // NOLINT(bugprone-use-after-move): a made-up exception\n}\n",
    # A floating value narrowed is a finding; an integer one is not (.clang-tidy).
    "lib/narrow.cpp": "int whole(double d) { return d; }\nint low(long long v) { return v; }\n",
    "lib/a.cpp": "#include \"lib/Moved.h\"\nstd::string a() { return movedTwice(\"a\"); }\n",
    "lib/b.cpp": "#include \"lib/Moved.h\"\nstd::string b() { return movedTwice(\"b\"); }\n",
    "tests/Helper.h": "#pragma once\n#include <string>\n#include <utility>\n"
                      "inline std::string helper(std::string s)\n"
                      "{\n    std::string t = std::move(s);\n    return t + s;\n}\n",
    "lib/usesTests.cpp": "#include \"tests/Helper.h\"\nstd::string c() { return helper(\"c\"); }\n",
    "tests/test.cpp": "#include <string>\n#include <utility>\n"
                      "std::string test(std::string s)\n{\n    std::string t = std::move(s);\n    return t + s;\n}\n",
}


def self_test():
    tool = analyser()
    if tool is None:
        print(f"SKIPPED: clang-tidy {PINNED_MAJOR} is not installed; the self-test does not run")
        return SKIP
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "src")
        build = os.path.join(root, "build")
        os.makedirs(build)
        for name, text in SELF_TEST_FILES.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            if text is None:
                shutil.copy(os.path.join(here, "..", name), os.path.join(root, name))
            else:
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
        # A generated source in the build tree is not analysed either.
        with open(os.path.join(build, "generated.cpp"), "w", encoding="utf-8") as f:
            f.write(SELF_TEST_FILES["lib/moved.cpp"])

        def write_commands(names):
            commands = [{"directory": build, "file": os.path.join(root, name),
                         "arguments": ["c++", "-std=c++20", "-I" + root, "-c", os.path.join(root, name)]}
                        for name in names]
            with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
                json.dump(commands, f)

        names = [n for n in SELF_TEST_FILES if n.endswith(".cpp")] + ["build/generated.cpp"]
        write_commands(names)
        files = [os.path.relpath(f, root) for f in sources(root, build)]
        wanted = sorted(n for n in names if n.startswith("lib/"))
        if files != wanted:
            print(f"self-test: expected the sources {wanted}, found {files}")
            return 1
        findings = analyse(tool, root, build, sources(root, build), jobs=4)
        expected = {"lib/Moved.h:7:16": "bugprone-use-after-move", "lib/moved.cpp:6:16": "bugprone-use-after-move",
                    "lib/narrow.cpp:1:30": "bugprone-narrowing-conversions"}
        found = {head.split(": ")[0]: head.rsplit("[", 1)[1].rstrip("]") for head in findings}
        if found != expected:
            print("self-test: expected the findings\n" + "\n".join(f"{k} [{v}]" for k, v in expected.items()) +
                  "\nfound\n" + "\n".join(sorted(findings)))
            return 1
        if check(root, build) != 1:
            print("self-test: a use after move passed the check")
            return 1
        # A source the analyser cannot compile fails the check, not passes it.
        with open(os.path.join(root, "lib", "good.cpp"), "a", encoding="utf-8") as f:
            f.write("#include \"no/such/header.h\"\n")
        write_commands(["lib/good.cpp"])
        if check(root, build) != 1:
            print("self-test: a source the analyser cannot read passed the check")
            return 1
        # A configuration the analyser cannot read fails the check as well.
        with open(os.path.join(root, ".clang-tidy"), "w", encoding="utf-8") as f:
            f.write("Checks: [unclosed\n")
        write_commands(["lib/kept.cpp"])
        if check(root, build) != 1:
            print("self-test: an analyser that fails passed the check")
            return 1
    print("self-test passed")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 3:
        print(__doc__)
        return 2
    return check(argv[1], argv[2])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
