# A planted link at the log file's name: its target must stay as it is.
import os

with open("victim", "w") as f:
    f.write("kept\n")
os.symlink("victim", "r.log")
