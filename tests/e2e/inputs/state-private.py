# A state file only its owner may read.
import os

os.chmod("arcadm-sim.json", 0o600)
