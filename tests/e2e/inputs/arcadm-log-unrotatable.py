# arcadm.log of 2 KiB, with a directory at the name it would be moved to.
import os

with open("arcadm.log", "w") as f:
    f.write(("x" * 63 + "\n") * 32)
os.mkdir("arcadm.log.1")
