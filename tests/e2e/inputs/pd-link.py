# pd.csv: a link to another file, which the export must not write through.
import os

with open("kept.txt", "w") as f:
    f.write("not an export\n")
os.symlink("kept.txt", "pd.csv")
