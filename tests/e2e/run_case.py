#!/usr/bin/env python3
"""Runs one end-to-end case: arcadm64 against a simulated topology.

A case is a file `cases/NAME.case` of `key: value` lines:
  args:      the command line, split like a shell would (no shell runs it)
  topology:  a file under topologies/ (default: the bundled default topology)
  exit:      the expected exit code (default 0)
  builds:    plain, esxcli or both (default plain)
  stdin:     text fed to standard input (\\n for a new line)
  files:     names of files the run must leave in its working directory;
             each is compared with cases/NAME.<file> after masking
  absent:    texts that must not occur in any file the run leaves behind
  state:     cases/NAME.state.json: a JSON subset the state file must contain
  trace:     compare the request trace with cases/NAME.trace
  text-output: yes when the output stays text under J (help), so it is
             not parsed as JSON
The expected standard output is cases/NAME.out (cases/NAME.esxcli.out for the
esxcli build). UPDATE_GOLDEN=1 rewrites the expected files.
"""
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
MASKS = [
    # the machine's kernel name and release
    (re.compile(r"(Operating system(?:&quot;|[\s\"=:])+)[^\n\"<&]*"), r"\1<OS>"),
    (re.compile(r"\b(Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ \d]\d \d\d:\d\d:\d\d(\.\d{3})? \d{4}\b"), "<DATE>"),
    (re.compile(r"\b\d{4}-\d\d-\d\d[ T]\d\d:\d\d:\d\d\b"), "<DATE>"),
    (re.compile(r"\b\d\d/\d\d/\d{4},? \d\d:\d\d:\d\d\b"), "<DATE>"),
    (re.compile(r"\b\d\d:\d\d:\d\d\b"), "<TIME>"),
]


def mask(text):
    for pattern, repl in MASKS:
        text = pattern.sub(repl, text)
    return text


def parse_case(path):
    case = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            key, _, value = line.partition(":")
            case[key.strip()] = value.strip()
    return case


def contains(actual, expected):
    """True when every member of expected is in actual with the same value."""
    if isinstance(expected, dict):
        return isinstance(actual, dict) and all(k in actual and contains(actual[k], v) for k, v in expected.items())
    if isinstance(expected, list):
        return isinstance(actual, list) and len(actual) == len(expected) and all(contains(a, e) for a, e in zip(actual, expected))
    return actual == expected


def compare(expected_path, actual, label, failures):
    if os.environ.get("UPDATE_GOLDEN") == "1":
        with open(expected_path, "w", encoding="utf-8", newline="") as f:
            f.write(actual)
        return
    if not os.path.exists(expected_path):
        failures.append(f"{label}: missing expected file {expected_path}\n--- actual ---\n{actual}")
        return
    with open(expected_path, encoding="utf-8", newline="") as f:
        expected = f.read()
    if expected != actual:
        import difflib
        diff = "".join(difflib.unified_diff(expected.splitlines(True), actual.splitlines(True),
                                            "expected", "actual"))
        failures.append(f"{label}: output differs from {os.path.basename(expected_path)}\n{diff}")


def json_documents(text):
    """The JSON text of a run's output (between the first '{' and the last '}')."""
    start, end = text.find("{"), text.rfind("}")
    return text[start:end + 1] if start >= 0 and end > start else None


def run_build(case, name, build, binary, topology, failures):
    base = os.path.join(HERE, "cases", name)
    suffix = "" if build == "plain" else ".esxcli"
    with tempfile.TemporaryDirectory(prefix="arcadm-e2e-") as work:
        state = os.path.join(work, "arcadm-sim.json")
        shutil.copy(topology, state)
        trace = os.path.join(work, "trace.txt")
        env = dict(os.environ)
        env.update({"ARCADM_SLEEP_SCALE": "0", "ARCADM_SIM_STATE": state, "ARCADM_SIM_TRACE": trace,
                    "TZ": "UTC", "LC_ALL": "C"})
        args = [binary] + shlex.split(case.get("args", ""))
        stdin = case.get("stdin", "").encode().decode("unicode_escape").encode()
        proc = subprocess.run(args, cwd=work, env=env, input=stdin, capture_output=True, timeout=60)
        out = proc.stdout.decode("utf-8", "replace")
        expected_exit = int(case.get("exit", "0"))
        if proc.returncode != expected_exit:
            failures.append(f"{build}: exit code {proc.returncode}, expected {expected_exit}\n"
                            f"stdout:\n{out}\nstderr:\n{proc.stderr.decode('utf-8', 'replace')}")
        words = shlex.split(case.get("args", ""))
        if any(w.upper() == "J" for w in words) and case.get("text-output") != "yes":
            doc = json_documents(out if build == "plain" else xml_unescape(out))
            try:
                json.loads(doc if doc is not None else "")
            except ValueError as e:
                failures.append(f"{build}: the JSON output does not parse: {e}\n{out}")
        compare(base + suffix + ".out", mask(out), build, failures)
        for fname in case.get("files", "").split():
            path = os.path.join(work, fname)
            if not os.path.exists(path):
                failures.append(f"{build}: the run left no file {fname}")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                compare(base + suffix + "." + fname, mask(f.read()), f"{build} {fname}", failures)
        for text in filter(None, (t.strip() for t in case.get("absent", "").split("|"))):
            for root, _, files in os.walk(work):
                for fname in files:
                    with open(os.path.join(root, fname), "rb") as f:
                        if text.encode() in f.read():
                            failures.append(f"{build}: '{text}' found in {fname}")
        if "state" in case and build == "plain":
            with open(state, encoding="utf-8") as f:
                actual_state = json.load(f)
            with open(base + ".state.json", encoding="utf-8") as f:
                expected_state = json.load(f)
            if not contains(actual_state, expected_state):
                failures.append(f"{build}: the state after the command lacks {json.dumps(expected_state)}")
        if "trace" in case and build == "plain":
            actual_trace = open(trace, encoding="utf-8").read() if os.path.exists(trace) else ""
            compare(base + ".trace", actual_trace, "trace", failures)


def xml_unescape(text):
    for entity, char in (("&lt;", "<"), ("&gt;", ">"), ("&quot;", '"'), ("&apos;", "'"), ("&amp;", "&")):
        text = text.replace(entity, char)
    return text


def main():
    if len(sys.argv) != 4:
        print("usage: run_case.py PLAIN_BINARY ESXCLI_BINARY CASE_NAME", file=sys.stderr)
        return 2
    plain, esxcli, name = sys.argv[1:]
    case = parse_case(os.path.join(HERE, "cases", name + ".case"))
    topology = case.get("topology")
    topology = os.path.join(HERE, "topologies", topology) if topology else \
        os.path.join(HERE, "..", "..", "sim", "topologies", "default.json")
    builds = {"plain": ["plain"], "esxcli": ["esxcli"], "both": ["plain", "esxcli"]}[case.get("builds", "plain")]
    failures = []
    for build in builds:
        run_build(case, name, build, plain if build == "plain" else esxcli, topology, failures)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
