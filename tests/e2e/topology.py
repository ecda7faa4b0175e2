"""Topology fixtures of the end-to-end tests.

A fixture is a whole simulator state, or the edit of another fixture:
  {"extends": "default" or "NAME.json" (a file beside it),
   "remove": [POINTER, ...],      keys or array entries taken out first
   "set": {POINTER: VALUE, ...},  then each value put at its place
   "append": {POINTER: [VALUE, ...], ...}}  then the values added, in order,
                                  to the end of the list at each place
POINTERs are JSON pointers ("/controllers/0/battery/state"); the parent of
each must exist, an array index must exist ("-" appends). An edit keeps a
fixture to what it changes, so a change of the default reaches it.
Instead of "extends", {"generate": "hba", "options": {...}} starts from the
benchmark's HBA topology (tools/bench_topology.py generate_hba with those
options), so a fixture of a thousand drives stays a few lines; "events"
starts from the default topology with a log of that many events
(generate_events).
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT = os.path.join(HERE, "..", "..", "sim", "topologies", "default.json")
TOOLS = os.path.join(HERE, "..", "..", "tools")


def _steps(pointer):
    if not pointer.startswith("/"):
        raise ValueError(f"not a JSON pointer: {pointer!r}")
    return [s.replace("~1", "/").replace("~0", "~") for s in pointer[1:].split("/")]


def _parent(document, pointer):
    steps = _steps(pointer)
    node = document
    for step in steps[:-1]:
        node = node[int(step)] if isinstance(node, list) else node[step]
    return node, steps[-1]


def _remove(document, pointer):
    node, last = _parent(document, pointer)
    if isinstance(node, list):
        del node[int(last)]
    else:
        del node[last]


def _set(document, pointer, value):
    node, last = _parent(document, pointer)
    if isinstance(node, list):
        if last == "-":
            node.append(value)
        else:
            node[int(last)] = value
    else:
        node[last] = value


def is_edit(path):
    """The fixture is an edit of another (a broken file is not)."""
    try:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
    except ValueError:
        return False
    return isinstance(document, dict) and ("extends" in document or "generate" in document)


def _generated(document):
    sys.path.insert(0, TOOLS)
    import bench_topology
    generators = {"hba": bench_topology.generate_hba, "events": bench_topology.generate_events}
    if document["generate"] not in generators:
        raise ValueError(f"no generator {document['generate']!r}")
    return generators[document["generate"]](**document.get("options", {}))


def resolve(path, seen=()):
    """The simulator state a fixture file stands for."""
    path = os.path.abspath(path)
    if path in seen:
        raise ValueError(f"fixture extends itself: {path}")
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    if not isinstance(document, dict) or ("extends" not in document and "generate" not in document):
        return document
    if "generate" in document:
        state = _generated(document)
    else:
        base = document["extends"]
        base = DEFAULT if base == "default" else os.path.join(os.path.dirname(path), base)
        state = resolve(base, seen + (path,))
    apply_edit(state, document)
    return state


def apply_edit(state, edit):
    """Takes out the edit's "remove" pointers, puts its "set" values, then
    adds its "append" values to their lists."""
    for pointer in edit.get("remove", []):
        _remove(state, pointer)
    for pointer, value in edit.get("set", {}).items():
        _set(state, pointer, value)
    for pointer, values in edit.get("append", {}).items():
        node, last = _parent(state, pointer)
        (node[int(last)] if isinstance(node, list) else node[last]).extend(values)


def write_state(path, target, edit=None):
    """Writes the state of fixture path to target, after edit(state)."""
    state = resolve(path)
    if edit:
        edit(state)
    with open(target, "w", encoding="utf-8") as f:
        json.dump(state, f, indent=2)
