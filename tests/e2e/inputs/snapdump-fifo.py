# A FIFO at the name the first dump of the snapdump topology goes to.
import os

os.mkfifo("snapdump_c0_id3_2023_06_15_14_05_09.zip")
