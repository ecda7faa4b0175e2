# An arcadm.log of 300 KiB from an earlier run.
with open("arcadm.log", "w") as f:
    f.write(("x" * 63 + "\n") * 4800)
