#!/usr/bin/env python3
"""Runs one end-to-end case: arcadm64 against a simulated topology.

A case is a file `cases/NAME.case` of `key: value` lines:
  args:        the command line, split like a shell would (no shell runs it);
               several args lines run one after another, each from a fresh
               copy of the fixture and against the same expected files;
               leading NAME=VALUE words set NAME in the environment of that
               run only, as a shell's prefix does, over what the runner sets
               (ARCADM_SLEEP_SCALE=0, ARCADM_SIM_STATE, ARCADM_SIM_TRACE, TZ)
  then:        a command line run after the args line as step 1, 2, ... (one
               line per step, in order), in the same working directory and
               against the same state file and trace, so each step sees what
               the one before left; step N's output is compared with
               PREFIX.thenN.out, its standard error with PREFIX.thenN.err
               where that file exists (a case with then lines has one args line)
  exit.N:      the expected exit code of step N (default 0); a run ended by
               a signal counts as 128 + its number, as in the shell
  edit.N:      a JSON edit made to the state file before step N, as an
               administrator changes the hardware between two commands:
               {"remove": [POINTER, ...], "set": {POINTER: VALUE, ...}}, as
               in a fixture that extends another (see topology.py)
  input:       NAME: a file put into the working directory before the first
               step (one line per file): inputs/NAME copied, or, for a NAME
               ending in .py, that script run there with the build folder as
               its argument, writing the files the case needs
  topology:    a file under topologies/ (default: the bundled default topology),
               whole or an edit of another (see topology.py)
  exit:        the expected exit code (default 0)
  builds:      plain, esxcli or both (default plain)
  faults:      a JSON list of simulator faults added to the topology's
  host:        a JSON object: the topology's host of the IT controllers
  formats:     both: run the line as given and again with J appended
  stdin:       text fed to standard input (\\n for a new line)
  config:      text of the arcadmconf.ini written to the working directory
  files:       names of files the run must leave in its working directory;
               each is compared with cases/NAME.<file> after masking
  absent:      texts that must not occur in the output or in any file the
               run leaves behind
  state:       cases/NAME.state.json: a JSON subset the state file must contain
               after the last step; "unchanged": the state file must be byte
               for byte the one the case started with; "replaced": the copy
               that replaced it (held)
  trace:       compare the request trace with cases/NAME.trace: yes for the
               whole trace, raid for the RAID library's lines only, it for
               the lines of the IT controllers' platform only
  hbaconfig:   lines added to the hostlinkconfit.ini the runner writes into
               the working directory (DEBUGDIR there, ENCLOSUREPOLLING=0)
  trace-has:   texts the request trace must contain
  trace-count: COUNT TEXT: the request trace holds TEXT on exactly COUNT
               lines (several separated by |)
  hbalog-has:  texts the HBA library's debug log must contain
  text-output: yes: the command prints text even under J
  stderr-has:  texts standard error must contain, instead of a whole file
  tz:          the time zones to run in, blank-separated, each against the
               same expected files (default UTC)
  filesize:    N: every step runs with a file-size limit of N bytes (the
               shell's ulimit -f), with SIGXFSZ as a shell leaves it
  closed:      descriptor numbers (0 1 2) the args line runs with closed, as
               the shell's <&- >&- 2>&- leave them; closed.N: those of step N
  stdout:      gone: the args line writes its standard output into a pipe
               whose reader has gone (its output is then nothing)
  within:      N: every step must end within N seconds
  kinds:       NAME=KIND words: what each name in the working directory is
               after the last step (file, dir, fifo, sock, char, block, link,
               none), not following a link
  modes:       NAME=OCTAL words: the permission bits of each name after the
               last step
  needs:       blank-separated words; mknod: the case is skipped (exit 77)
               where device nodes cannot be made; other-user: every step
               runs as another user (uid and gid 65534), who is given the
               working directory and all that the runner and the inputs put
               in it, and the case is skipped where the runner may not
               run the program as that user (it is not root, or the
               build lies where that user cannot reach it)
  same:        A=B words: files A and B the run leaves hold the same bytes
               (an uploaded image and the one it should be); A@N=B: A holds
               B's bytes from byte N on (a whole flash and an image in it)
  interrupt:   signal names (INT TERM PIPE USR1 ...): the args line is run once for
               each, from a fresh copy of the fixture, and sent that signal as
               soon as a name matching interrupt-at exists in the working
               directory; its exit code must then be 128 + the signal's number
  interrupt-at: a glob of a name the run makes in its working directory
  held:        a JSON edit as for edit.N: the args line's first save is held
               before it checks the state file (ARCADM_SIM_HOLD_SAVE) while
               another program replaces the state file, as an editor or mv
               does, by a copy of it with that edit made
  none-left:   globs no name in the working directory may match after the
               last step
formats, builds, tz and interrupt run the whole sequence of steps again from a
fresh copy of the fixture (the J run appends J to every step); files, absent,
trace-has, trace-count, stderr-has and trace cover every step.
Expected files, PREFIX being NAME, NAME.esxcli for the esxcli build, either
followed by .thenN for step N, and then by .json for the J run of `formats: both`:
  PREFIX.out   standard output
  PREFIX.err   standard error (of several lines: each after "$ arcadm64 LINE");
               without it standard error must be empty
Under J the whole standard output (inside the esxcli envelope, unescaped)
must parse as one JSON document, unless the case says `text-output: yes`.
Texts are compared after masking the host's name, operating system and clock
("System Time", an enclosure's set time) and the working directory. UPDATE_GOLDEN=1 rewrites the expected files.
"""
import fnmatch
import json
import os
import re
import resource
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading

import topology as fixtures

HERE = os.path.dirname(os.path.abspath(__file__))
MASKS = [
    # what the host answers differently from run to run: its kernel name and
    # release, its name, its clock; controller-side times stay compared
    (re.compile(r"(Operating [Ss]ystem ?(?:&quot;|[\s\"=:])+)[^\n\"<&]*"), r"\1<OS>"),
    (re.compile(r"(Host Name(?:&quot;|[\s\"=:])+)[^\n\"<&]*"), r"\1<HOST>"),
    (re.compile(r"(System Time(?:&quot;|[\s\"=:])+)[^\n\"<&]*"), r"\1<DATE>"),
    (re.compile(r"(System Date/time(?:&quot;|[\s\"=:])+)[^\n\"<&]*"), r"\1<DATE>"),
    # the support log's host release and clock
    (re.compile(r"(Operating Version:\s*)[^\n]*"), r"\1<OS>"),
    (re.compile(r"(Date/Time:\s*)[^\n]*"), r"\1<DATE>"),
    # the host time an enclosure clock was set to
    (re.compile(r"(Encl(?:soure|osure) Time\W+(?:Value\W+)?)\d{4}/\d\d/\d\d \d\d:\d\d:\d\d"), r"\1<DATE>"),
]


def mask(text):
    for pattern, repl in MASKS:
        text = pattern.sub(repl, text)
    return text


LIST_KEYS = {"args": "lines", "then": "thens", "input": "inputs"}


def parse_case(path):
    case = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            key, _, value = line.partition(":")
            key, value = key.strip(), value.strip()
            case[key] = value
            if key in LIST_KEYS:
                case.setdefault(LIST_KEYS[key], []).append(value)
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


def asks_for_json(words):
    """As the program's pre-scan: a word J, alone or before '='."""
    return any(w.partition("=")[0] in ("J", "j") for w in words)


ENVELOPE_HEAD = '<?xml version="1.0"?><output xmlns:esxcli="arcadm">\n<list type="string">\n<string>\n'
ENVELOPE_TAIL = "</string></list></output>"


def check_json(out, build, failures):
    """The whole standard output is one JSON document, as a script reads it."""
    if build == "esxcli":
        if not (out.startswith(ENVELOPE_HEAD) and out.endswith(ENVELOPE_TAIL)):
            failures.append(f"{build}: the output is not framed by the esxcli envelope\n{out}")
            return
        out = xml_unescape(out[len(ENVELOPE_HEAD):-len(ENVELOPE_TAIL)])
    try:
        json.loads(out)
    except ValueError as e:
        failures.append(f"{build}: the standard output is not one JSON document: {e}\n{out}")


def compare_optional(expected_path, actual, label, failures):
    """An expected file that may be absent: then the text must be empty."""
    if os.environ.get("UPDATE_GOLDEN") == "1":
        if actual:
            compare(expected_path, actual, label, failures)
        elif os.path.exists(expected_path):
            os.remove(expected_path)
        return
    if os.path.exists(expected_path):
        compare(expected_path, actual, label, failures)
    elif actual:
        failures.append(f"{label}: expected nothing, got\n{actual}")


def prefix_of(cases, name, build, json_run, step=0):
    return os.path.join(cases, name) + ("" if build == "plain" else ".esxcli") + \
        (f".then{step}" if step else "") + (".json" if json_run else "")


def texts(case, key):
    return [t for t in (t.strip() for t in case.get(key, "").split("|")) if t]


def put_inputs(case, work, build_dir, failures):
    """The files the case's steps need, in the working directory."""
    for name in case.get("inputs", []):
        source = os.path.join(HERE, "inputs", name)
        if name.endswith(".py"):
            proc = subprocess.run([sys.executable, source, build_dir], cwd=work, capture_output=True,
                                  timeout=120)
            if proc.returncode != 0:
                failures.append(f"input {name} failed ({proc.returncode}):\n"
                                f"{proc.stdout.decode(errors='replace')}{proc.stderr.decode(errors='replace')}")
        else:
            shutil.copy(source, os.path.join(work, name))


SKIPPED = 77
KINDS = {"file": stat.S_ISREG, "dir": stat.S_ISDIR, "fifo": stat.S_ISFIFO, "sock": stat.S_ISSOCK,
         "char": stat.S_ISCHR, "block": stat.S_ISBLK, "link": stat.S_ISLNK}


def can_mknod():
    """Whether this process may make a character device node."""
    with tempfile.TemporaryDirectory(prefix="arcadm-e2e-mknod-") as work:
        try:
            os.mknod(os.path.join(work, "node"), stat.S_IFCHR | 0o600, os.makedev(1, 3))
        except OSError:
            return False
    return True


OTHER_USER = 65534


def needs(case):
    return case.get("needs", "").split()


def can_change_user(binary):
    """Whether this process may run binary, and read what lies beside it, as
    OTHER_USER (a tree under a private home cannot be run)."""
    pid = os.fork()
    if pid == 0:
        try:
            os.setgroups([])
            os.setgid(OTHER_USER)
            os.setuid(OTHER_USER)
            reachable = os.access(binary, os.X_OK) and os.access(os.path.dirname(binary), os.R_OK | os.X_OK)
            os._exit(0 if reachable else 1)
        except BaseException:
            os._exit(1)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status) == 0


def give_to_other_user(work):
    """The working directory and what is in it, owned by OTHER_USER."""
    os.lchown(work, OTHER_USER, OTHER_USER)
    for root, dirs, files in os.walk(work):
        for fname in dirs + files:
            os.lchown(os.path.join(root, fname), OTHER_USER, OTHER_USER)


def preparing(size, closed):
    """A preexec function giving the step a file-size limit of size bytes
    (None: none) and closing the standard descriptors in closed; None when
    there is nothing to do."""
    if size is None and not closed:
        return None

    def apply():
        if size is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
        for fd in closed:
            os.close(fd)
    return apply


def no_core():
    """A preexec function: a signal that dumps core leaves no file."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def run_interrupted(command, work, env, stdin, signo, pattern, as_user):
    """Runs the command and sends it signo once a name matching pattern
    exists in work; (exit code, stdout, stderr, whether the name was seen)."""
    proc = subprocess.Popen(command, cwd=work, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=no_core, **as_user)
    seen = False
    # Looked for without a pause: the name may exist for a fraction of a second.
    while proc.poll() is None:
        if any(fnmatch.fnmatch(n, pattern) for n in os.listdir(work)):
            seen = True
            proc.send_signal(signo)
            break
    out, err = proc.communicate(stdin, timeout=60)
    code = proc.returncode
    return (128 - code if code < 0 else code), out, err, seen


def run_held(command, work, env, stdin, state, edit, bound):
    """Runs the command with its first save held, replaces the state file
    meanwhile by an edited copy (renamed over it) and lets the save go on;
    (exit code or None, stdout, stderr, the copy's bytes or None when the run
    never reached a save)."""
    hold = os.path.join(work, ".hold-save")
    open(hold, "w").close()
    proc = subprocess.Popen(command, cwd=work, env=dict(env, ARCADM_SIM_HOLD_SAVE=hold), stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # Fed and drained by a thread, so that a full pipe never holds the run.
    streams = {}
    talker = threading.Thread(target=lambda: streams.update(zip(("out", "err"), proc.communicate(stdin))))
    talker.start()
    replaced = None
    while talker.is_alive() and not os.path.exists(hold + ".held"):
        talker.join(0.001)
    if os.path.exists(hold + ".held"):
        with open(state, encoding="utf-8") as f:
            document = json.load(f)
        fixtures.apply_edit(document, edit)
        replaced = (json.dumps(document, indent=2) + "\n").encode()
        with open(state + ".edited", "wb") as f:
            f.write(replaced)
        os.rename(state + ".edited", state)
        os.remove(hold + ".held")
    talker.join(bound)
    if talker.is_alive():
        proc.kill()
        talker.join()
        return None, streams.get("out", b""), streams.get("err", b""), replaced
    code = proc.returncode
    return (128 - code if code < 0 else code), streams["out"], streams["err"], replaced


def run_step(command, work, env, stdin, prepare, gone, bound, as_user):
    """Runs the command, killed should it not end within bound seconds;
    (exit code or None, stdout, stderr). Where gone, its standard output is a
    pipe nobody reads any more."""
    reader, writer = os.pipe() if gone else (None, None)
    if gone:
        os.close(reader)
    try:
        proc = subprocess.run(command, cwd=work, env=env, input=stdin, stdout=writer if gone else subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=bound, preexec_fn=prepare, **as_user)
    except subprocess.TimeoutExpired as e:
        return None, e.stdout or b"", e.stderr or b""
    finally:
        if gone:
            os.close(writer)
    code = proc.returncode
    return (128 - code if code < 0 else code), proc.stdout or b"", proc.stderr


def check_none_left(case, work, label, failures):
    for pattern in case.get("none-left", "").split():
        left = [n for n in os.listdir(work) if fnmatch.fnmatch(n, pattern)]
        if left:
            failures.append(f"{label}: the run left {left}")


def check_kinds(case, work, label, failures):
    for word in case.get("kinds", "").split():
        name, _, kind = word.partition("=")
        try:
            mode = os.lstat(os.path.join(work, name)).st_mode
        except FileNotFoundError:
            mode = None
        if kind == "none" and mode is None:
            continue
        if kind not in KINDS:
            failures.append(f"{label}: unknown kind {kind} of {name}")
        elif mode is None or not KINDS[kind](mode):
            failures.append(f"{label}: {name} is not a {kind} after the run")


def check_modes(case, work, label, failures):
    for word in case.get("modes", "").split():
        name, _, mode = word.partition("=")
        try:
            bits = stat.S_IMODE(os.lstat(os.path.join(work, name)).st_mode)
        except FileNotFoundError:
            failures.append(f"{label}: the run left no {name}")
            continue
        if bits != int(mode, 8):
            failures.append(f"{label}: {name} has mode {bits:o}, expected {mode}")


def check_same(case, work, label, failures):
    """Binary files the run left, compared with each other: A=B the same
    bytes, A@N=B B's bytes at byte N of A."""
    for word in case.get("same", "").split():
        left, _, right = word.partition("=")
        name, _, at = left.partition("@")
        try:
            with open(os.path.join(work, name), "rb") as f:
                whole = f.read()
            with open(os.path.join(work, right), "rb") as f:
                wanted = f.read()
        except FileNotFoundError as e:
            failures.append(f"{label}: the run left no file {os.path.basename(e.filename)}")
            continue
        held = whole[int(at, 0):int(at, 0) + len(wanted)] if at else whole
        if held != wanted:
            failures.append(f"{label}: {left} does not hold the bytes of {right}")


ASSIGNMENT = re.compile(r"[A-Z_][A-Z0-9_]*=")


def environment_prefix(words):
    """The NAME=VALUE words before the command line, as a dictionary, and
    the words after them."""
    assigned = {}
    while words and ASSIGNMENT.match(words[0]):
        name, _, value = words.pop(0).partition("=")
        assigned[name] = value
    return assigned, words


def shown(line):
    """The line as a shell would run it: its environment, then the program."""
    assigned, words = environment_prefix(shlex.split(line))
    return " ".join([f"{name}={value}" for name, value in assigned.items()] + ["arcadm64"] + words) \
        if assigned else f"arcadm64 {line}"


def run_sequence(case, name, cases, build, binary, topology, json_run, steps, failures, zone="UTC",
                 interrupt=None):
    """Runs the steps of one sequence from a fresh copy of the fixture, in one
    working directory; returns the masked standard error of each step."""
    base = os.path.join(cases, name)
    chained = bool(case.get("thens"))
    with tempfile.TemporaryDirectory(prefix="arcadm-e2e-") as work:
        state = os.path.join(work, "arcadm-sim.json")
        if "faults" in case or "host" in case or fixtures.is_edit(topology):
            def edit(document):
                document.setdefault("faults", []).extend(json.loads(case.get("faults", "[]")))
                if "host" in case:
                    document["host"] = json.loads(case["host"])
            fixtures.write_state(topology, state, edit)
        else:
            shutil.copy(topology, state)
        trace = os.path.join(work, "trace.txt")
        if "config" in case:
            config = os.path.join(work, "arcadmconf.ini")
            with open(config, "w", encoding="utf-8") as f:
                f.write(case["config"].encode().decode("unicode_escape"))
            os.chmod(config, 0o600)
        # The HBA library logs into the working directory, and starts no
        # enclosure monitor unless a case asks for one.
        hba_config = os.path.join(work, "hostlinkconfit.ini")
        with open(hba_config, "w", encoding="utf-8") as f:
            f.write(f"DEBUGDIR={work}\nENCLOSUREPOLLING=0\n")
            f.write(case.get("hbaconfig", "").encode().decode("unicode_escape"))
        os.chmod(hba_config, 0o600)
        put_inputs(case, work, os.path.dirname(os.path.abspath(binary)), failures)
        as_user = {}
        if "other-user" in needs(case):
            give_to_other_user(work)
            as_user = {"user": OTHER_USER, "group": OTHER_USER, "extra_groups": []}
        # A state file a case made into a FIFO would hold the runner.
        started = None
        if os.path.isfile(state):
            with open(state, "rb") as f:
                started = f.read()
        env = dict(os.environ)
        env.update({"ARCADM_SLEEP_SCALE": "0", "ARCADM_SIM_STATE": state, "ARCADM_SIM_TRACE": trace,
                    "TZ": zone, "LC_ALL": "C"})
        stdin = case.get("stdin", "").encode().decode("unicode_escape").encode()
        masked = lambda text: mask(text.replace(work, "<WORK>"))
        errors, printed = [], []
        replaced = None
        for step, line in steps:
            if f"edit.{step}" in case:
                with open(state, encoding="utf-8") as f:
                    document = json.load(f)
                fixtures.apply_edit(document, json.loads(case[f"edit.{step}"]))
                with open(state, "w", encoding="utf-8") as f:
                    json.dump(document, f, indent=2)
            assigned, words = environment_prefix(shlex.split(line))
            words += ["J"] if json_run else []
            step_env = dict(env, **assigned)
            label = build + (" J" if json_run else "") + \
                (f" '{line}'" if chained or len(case.get("lines", [])) > 1 else "") + \
                (f" TZ={zone}" if zone != "UTC" else "") + (f" SIG{interrupt}" if interrupt else "")
            expected_exit = int(case.get(f"exit.{step}" if step else "exit", "0"))
            # Standard output closed or into a pipe nobody reads: nothing to parse.
            discarded = False
            if interrupt and step == 0:
                signo = getattr(signal, "SIG" + interrupt)
                code, out, err, seen = run_interrupted([binary] + words, work, step_env, stdin, signo,
                                                       case.get("interrupt-at", "*"), as_user)
                if not seen:
                    failures.append(f"{label}: the run ended before {case.get('interrupt-at')} showed")
                expected_exit = 128 + signo
                # A run killed halfway leaves no whole document to parse.
                discarded = signo == signal.SIGKILL
            elif "held" in case and step == 0:
                bound = float(case.get("within", "60"))
                code, out, err, replaced = run_held([binary] + words, work, step_env, stdin, state,
                                                    json.loads(case["held"]), bound)
                if code is None:
                    failures.append(f"{label}: still running {bound:g} seconds after it started")
                if replaced is None:
                    failures.append(f"{label}: the run ended before it saved the state")
            else:
                closed = [int(fd) for fd in case.get(f"closed.{step}" if step else "closed", "").split()]
                size = int(case["filesize"]) if "filesize" in case else None
                bound = float(case.get("within", "60"))
                gone = step == 0 and case.get("stdout") == "gone"
                code, out, err = run_step([binary] + words, work, step_env, stdin, preparing(size, closed), gone,
                                          bound, as_user)
                if code is None:
                    failures.append(f"{label}: still running {bound:g} seconds after it started")
                discarded = gone or 1 in closed
            out = out.decode("utf-8", "replace")
            err = err.decode("utf-8", "replace")
            printed += [("standard output", out), ("standard error", err)]
            if code != expected_exit:
                failures.append(f"{label}: exit code {code}, expected {expected_exit}\n"
                                f"stdout:\n{out}\nstderr:\n{err}")
            if asks_for_json(words) and case.get("text-output") != "yes" and not discarded:
                check_json(out, build, failures)
            prefix = prefix_of(cases, name, build, json_run, step)
            compare(prefix + ".out", masked(out), label, failures)
            if step and (os.path.exists(prefix + ".err") or os.environ.get("UPDATE_GOLDEN") == "1"):
                compare_optional(prefix + ".err", masked(err), f"{label} stderr", failures)
            errors.append(masked(err))
        all_err = "".join(e for stream, e in printed if stream == "standard error")
        label = build + (" J" if json_run else "") + (f" TZ={zone}" if zone != "UTC" else "") + \
            (f" SIG{interrupt}" if interrupt else "")
        for text in texts(case, "stderr-has"):
            if text not in all_err:
                failures.append(f"{label}: standard error lacks '{text}'\n{all_err}")
        for text in texts(case, "absent"):
            for stream, output in printed:
                if text in output:
                    failures.append(f"{label}: '{text}' found on {stream}")
            for root, _, files in os.walk(work):
                for fname in files:
                    # Only regular files: a FIFO a case made would hold the runner.
                    if not stat.S_ISREG(os.lstat(os.path.join(root, fname)).st_mode):
                        continue
                    with open(os.path.join(root, fname), "rb") as f:
                        if text.encode() in f.read():
                            failures.append(f"{label}: '{text}' found in {fname}")
        check_kinds(case, work, label, failures)
        check_modes(case, work, label, failures)
        check_same(case, work, label, failures)
        check_none_left(case, work, label, failures)
        if json_run:
            return errors
        prefix = prefix_of(cases, name, build, json_run)
        for fname in case.get("files", "").split():
            path = os.path.join(work, fname)
            if not os.path.exists(path):
                failures.append(f"{label}: the run left no file {fname}")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                compare(prefix + "." + fname, masked(f.read()), f"{label} {fname}", failures)
        if build != "plain":
            return errors
        if case.get("state") == "unchanged":
            with open(state, "rb") as f:
                if f.read() != started:
                    failures.append(f"{label}: the state file changed, expected it unchanged")
        elif case.get("state") == "replaced":
            with open(state, "rb") as f:
                if f.read() != replaced:
                    failures.append(f"{label}: the state file is not the copy that replaced it")
        elif "state" in case:
            try:
                with open(state, encoding="utf-8") as f:
                    actual_state = json.load(f)
            except ValueError as e:
                failures.append(f"{label}: the state file does not parse: {e}")
                return errors
            with open(base + ".state.json", encoding="utf-8") as f:
                expected_state = json.load(f)
            if not contains(actual_state, expected_state):
                failures.append(f"{label}: the state after the command lacks {json.dumps(expected_state)}\n"
                                f"{json.dumps(actual_state, indent=1)}")
        traced = open(trace, encoding="utf-8").read() if os.path.exists(trace) else ""
        if "trace" in case:
            keep = {"raid": lambda l: not l.startswith("it "), "it": lambda l: l.startswith("it ")}.get(case["trace"])
            actual_trace = "".join(l for l in traced.splitlines(True) if keep(l)) if keep else traced
            compare(base + ".trace", actual_trace, "trace", failures)
        for text in texts(case, "trace-has"):
            if text not in traced:
                failures.append(f"{label}: the trace lacks '{text}'\n{traced}")
        for entry in texts(case, "trace-count"):
            count, _, text = entry.partition(" ")
            found = sum(text.strip() in l for l in traced.splitlines())
            if not count.isdigit() or found != int(count):
                failures.append(f"{label}: the trace holds '{text.strip()}' on {found} lines, expected {count}\n"
                                f"{traced}")
        if "hbalog-has" in case:
            log = os.path.join(work, "hostlinkdebugit.txt")
            logged = open(log, encoding="utf-8", errors="replace").read() if os.path.exists(log) else ""
            for text in texts(case, "hbalog-has"):
                if text not in logged:
                    failures.append(f"{label}: the HBA library's log lacks '{text}'\n{logged}")
        return errors


def xml_unescape(text):
    for entity, char in (("&lt;", "<"), ("&gt;", ">"), ("&quot;", '"'), ("&apos;", "'"), ("&amp;", "&")):
        text = text.replace(entity, char)
    return text


def run_case(plain, esxcli, name, cases=os.path.join(HERE, "cases")):
    """The failures of one case, each a text."""
    plain, esxcli = os.path.abspath(plain), os.path.abspath(esxcli)
    case = parse_case(os.path.join(cases, name + ".case"))
    topology = case.get("topology")
    topology = os.path.join(HERE, "topologies", topology) if topology else \
        os.path.join(HERE, "..", "..", "sim", "topologies", "default.json")
    builds = {"plain": ["plain"], "esxcli": ["esxcli"], "both": ["plain", "esxcli"]}[case.get("builds", "plain")]
    json_runs = {"given": [False], "both": [False, True]}[case.get("formats", "given")]
    failures = []
    lines = case.get("lines", [""])
    if case.get("thens") and len(lines) > 1:
        return [f"{name}: a case with then lines has one args line"]
    # A sequence of steps, or several lines each from a fresh fixture.
    sequences = [list(enumerate([lines[0]] + case["thens"]))] if case.get("thens") else [[(0, l)] for l in lines]
    zones = case.get("tz", "UTC").split()
    interrupts = case.get("interrupt", "").split() or [None]
    for build in builds:
        for json_run in json_runs:
            errors = [run_sequence(case, name, cases, build, plain if build == "plain" else esxcli, topology,
                                   json_run, steps, failures, zone, interrupt)[0]
                      for zone in zones for interrupt in interrupts for steps in sequences]
            errors = errors[:len(sequences)]
            if "stderr-has" in case:
                continue
            # Several lines share the expected output; their standard errors
            # follow one another, each under its line.
            err = errors[0] if len(sequences) == 1 else "".join(
                f"$ {shown(line)}{' J' if json_run else ''}\n{e}" for line, e in zip(lines, errors))
            compare_optional(prefix_of(cases, name, build, json_run) + ".err", err,
                             f"{build}{' J' if json_run else ''} stderr", failures)
    return failures


SELF_TEST_CASES = {
    # the second step's output is not what it prints
    "wrong-second-output": ("args: /c0 show bgirate\nthen: /c0 show ncq\nthen: /c0 show bgirate\n",
                            {"wrong-second-output.then2.out": "not what it prints\n"}),
    # the first step succeeds, the case expects another exit code
    "wrong-step-exit": ("args: /c0 show bgirate\nthen: /c0 show ncq\nexit.1: 3\n", {}),
    # a request both steps send, counted as sent once
    "wrong-trace-count": ("args: /c0 show bgirate\nthen: /c0 show bgirate\ntrace-count: 1 opcode=0x01010000\n",
                          {}),
    # a command that changes the state, under state: unchanged
    "changed-state": ("topology: foreign.json\nargs: /c0 show bgirate\nthen: /c0/fall delete\n"
                      "state: unchanged\n", {}),
}


def self_test(plain, esxcli):
    """Each broken case is caught; the same cases with their true outputs pass."""
    problems = []
    with tempfile.TemporaryDirectory(prefix="arcadm-e2e-self-") as cases:
        for name, (text, planted) in SELF_TEST_CASES.items():
            with open(os.path.join(cases, name + ".case"), "w", encoding="utf-8") as f:
                f.write(text)
            os.environ["UPDATE_GOLDEN"] = "1"
            run_case(plain, esxcli, name, cases)
            del os.environ["UPDATE_GOLDEN"]
            for fname, content in planted.items():
                with open(os.path.join(cases, fname), "w", encoding="utf-8") as f:
                    f.write(content)
            failures = run_case(plain, esxcli, name, cases)
            if not failures:
                problems.append(f"{name}: the runner found nothing wrong")
        # The true outputs and codes pass, so what is caught is the planted fault.
        with open(os.path.join(cases, "wrong-second-output.then2.out"), "w", encoding="utf-8") as f:
            f.write("")
        os.environ["UPDATE_GOLDEN"] = "1"
        run_case(plain, esxcli, "wrong-second-output", cases)
        del os.environ["UPDATE_GOLDEN"]
        problems += run_case(plain, esxcli, "wrong-second-output", cases)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--self-test":
        return self_test(*sys.argv[2:])
    if len(sys.argv) != 4:
        print("usage: run_case.py PLAIN_BINARY ESXCLI_BINARY CASE_NAME\n"
              "       run_case.py --self-test PLAIN_BINARY ESXCLI_BINARY", file=sys.stderr)
        return 2
    plain, esxcli, name = sys.argv[1:]
    wanted = needs(parse_case(os.path.join(HERE, "cases", name + ".case")))
    if "mknod" in wanted and not can_mknod():
        print(f"{name}: skipped, device nodes cannot be made here")
        return SKIPPED
    if "other-user" in wanted and not can_change_user(os.path.abspath(plain)):
        print(f"{name}: skipped, the steps cannot run as another user here")
        return SKIPPED
    # The modes a run gives new files are those of the usual umask, whatever
    # the runner's: a case that checks a kept mode would pass under 077 alone.
    os.umask(0o022)
    failures = run_case(plain, esxcli, name)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
