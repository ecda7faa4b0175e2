# big.rom: the firmware /c1 of the case's topology runs, uploaded through
# `/c1 get firmware` against the case's own state file, padded with zeros
# to 8 MiB, so that its download takes many pieces.
import os
import subprocess
import sys

env = dict(os.environ, ARCADM_SIM_STATE=os.path.abspath("arcadm-sim.json"), ARCADM_SLEEP_SCALE="0")
env.pop("ARCADM_SIM_TRACE", None)
subprocess.run([os.path.join(sys.argv[1], "arcadm64"), "/c1", "get", "firmware", "file=fw.rom"],
               env=env, check=True, capture_output=True)
with open("fw.rom", "rb") as f:
    image = f.read()
os.remove("fw.rom")
with open("big.rom", "wb") as f:
    f.write(image + bytes((8 << 20) - len(image)))
