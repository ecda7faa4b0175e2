# fw.rom: the firmware /c1 of the case's topology runs, uploaded through
# `/c1 get firmware` against the case's own state file. From it: app.rom with
# one byte of its application component flipped, cut.rom without its last
# 168 bytes (cut inside its last extended image, whose entries still fit),
# pad.rom followed by 4 KiB of zeros.
import os
import struct
import subprocess
import sys

env = dict(os.environ, ARCADM_SIM_STATE=os.path.abspath("arcadm-sim.json"), ARCADM_SLEEP_SCALE="0")
env.pop("ARCADM_SIM_TRACE", None)
subprocess.run([os.path.join(sys.argv[1], "arcadm64"), "/c1", "get", "firmware", "file=fw.rom"], env=env,
               check=True, capture_output=True)
with open("fw.rom", "rb") as f:
    image = f.read()
# The application component follows the boot component, whose length is at 0x18.
app = struct.unpack_from("<I", image, 0x18)[0]
flipped = bytearray(image)
flipped[app + 0x200] ^= 1
for name, data in (("app.rom", flipped), ("cut.rom", image[:-168]), ("pad.rom", image + bytes(4096))):
    with open(name, "wb") as f:
        f.write(data)
