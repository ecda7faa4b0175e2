#!/usr/bin/env python3
"""A run waiting at the page prompt blocks no other run of the simulator.

usage: held_at_prompt.py ARCADM64
"""
import os
import shutil
import subprocess
import sys
from hostile_runs import run_directory, run_env

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    binary = sys.argv[1]
    with run_directory("arcadm-held-") as work:
        state = os.path.join(work, "arcadm-sim.json")
        shutil.copy(os.path.join(HERE, "..", "..", "sim", "topologies", "default.json"), state)
        env = run_env(state)
        held = subprocess.Popen([binary, "/c0", "show", "page=2"], cwd=work, env=env,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        seen = b""
        while b"to continue" not in seen:
            chunk = held.stdout.read1(4096)
            if not chunk:
                print(f"the paged run ended without a prompt:\n{seen.decode()}")
                return 1
            seen += chunk
        try:
            other = subprocess.run([binary, "/c0", "show"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=20)
        except subprocess.TimeoutExpired:
            print("a second run waited for the run held at the prompt")
            held.kill()
            held.wait()
            return 1
        held.communicate(b"\n" * 200, timeout=20)
        if other.returncode != 0 or held.returncode != 0:
            print(f"exit codes {other.returncode} and {held.returncode}, expected 0")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
