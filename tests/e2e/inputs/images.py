"""Writes firmware image files for the cases through the image builder of the
unit tests (the fwimage tool beside the program)."""
import json
import os
import subprocess
import sys


def write(name, description):
    build = sys.argv[1]
    tool = next(p for p in (os.path.join(build, "fwimage"), os.path.join(build, "..", "fwimage"))
                if os.path.exists(p))
    subprocess.run([tool, name, json.dumps(description)], check=True)


def app(version, package=None):
    env = [f"PACKAGE={package}"] if package else []
    return {"tag": "APP ", "version": version, "env": env}
