# A directory by the name the case gives as the state file.
import os

os.mkdir("sub")
