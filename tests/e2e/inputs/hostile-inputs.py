# Input files no command may take: big.bin one byte past 32 MiB (sparse),
# pipe a FIFO nobody writes to (a read of it would wait for ever), and
# folder a directory.
import os

with open("big.bin", "wb") as f:
    f.truncate((32 << 20) + 1)
os.mkfifo("pipe")
os.mkdir("folder")
