# Both logs, each past its rotation size, in a directory logs/ that its owner
# may read but not write, so that neither can be moved aside.
import os

os.mkdir("logs")
with open("logs/hostlinkdebugit.txt", "wb") as f:
    f.write(b"\0" * 600)
with open("logs/arcadm.log", "w") as f:
    f.write(("x" * 63 + "\n") * 32)
for name in ("logs/hostlinkdebugit.txt", "logs/arcadm.log"):
    os.chmod(name, 0o600)
os.chmod("logs", 0o555)
