# The state file's name holds a FIFO nobody writes into.
import os

os.remove("arcadm-sim.json")
os.mkfifo("arcadm-sim.json")
