# The HBA library's log past its 500 bytes, with a directory at the name it
# would be moved to, so that its rotation fails.
import os

with open("hostlinkdebugit.txt", "wb") as f:
    f.write(b"\0" * 600)
os.mkdir("hostlinkdebugit.txt.1")
