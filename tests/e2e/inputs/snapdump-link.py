# A file a planted link at the first dump's name points to; the link must be
# replaced, the file kept.
import os

with open("victim", "w") as f:
    f.write("kept\n")
os.symlink("victim", "snapdump_c0_id3_2023_06_15_14_05_09.zip")
