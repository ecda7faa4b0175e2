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


def nvdata(version=0x0E000300, ids=(0x1000, 0x00E6, 0x1000, 0x4050)):
    """An NVDATA extended image of an HBA image."""
    return {"type": 3, "nvdata": {"version": version, "ids": list(ids)}}


def mpi(fw, package, ext=(), **more):
    """An MPI 2 IT firmware image: boot header, firmware header, extended images."""
    return dict({"kind": "mpi", "fwVersion": fw, "packageVersion": package, "ext": list(ext)}, **more)


def complete_flash(fw, package, roms, size=0x80000):
    """A whole HBA flash: the boot block, the firmware with its NVDATA and the
    flash layout at 256 KiB, the option ROMs of the BIOS region at 384 KiB."""
    layout = {"type": 6, "layouts": [{"total": size, "regions": [
        [3, 0, 0x40000], [1, 0x40000, 0x20000], [2, 0x60000, size - 0x60000]]}]}
    return {"kind": "flash", "size": size, "fill": 0xFF, "parts": [
        {"at": 0, "image": {"kind": "boot", "firmwareAt": 0x800}},
        {"at": 0x40000, "image": mpi(fw, package, [nvdata(), layout])},
        {"at": 0x60000, "image": {"kind": "rom", "images": roms}}]}
