# What a file a command appends to may be: victim.txt a file of its own,
# ev.txt a link to it, dangling.txt a link to a name that does not exist,
# fifo a FIFO nobody reads; old.txt a file of one record, full.txt one of
# 900 bytes, so that little more passes a limit of 1 KiB.
import os

with open("victim.txt", "w") as f:
    f.write("kept\n")
os.symlink("victim.txt", "ev.txt")
os.symlink("missing.txt", "dangling.txt")
os.mkfifo("fifo")
with open("old.txt", "w") as f:
    f.write("old\n")
with open("full.txt", "w") as f:
    f.write(("x" * 89 + "\n") * 10)
