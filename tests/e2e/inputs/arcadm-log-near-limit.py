# An arcadm.log 40000 bytes short of 2 MiB, the file-size limit of the case:
# the run's own lines pass the limit.
import os

with open("arcadm.log", "w") as f:
    f.write("x" * (2097152 - 40000))
os.chmod("arcadm.log", 0o600)
