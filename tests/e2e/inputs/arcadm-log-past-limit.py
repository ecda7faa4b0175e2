# An arcadm.log past 1 MiB, the file-size limit of the case: no line of the
# run's can be added to it.
import os

with open("arcadm.log", "w") as f:
    f.write("x" * (1048576 + 1000))
os.chmod("arcadm.log", 0o600)
