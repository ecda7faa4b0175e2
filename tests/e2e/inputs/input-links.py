# Symbolic links to the files a command only reads: link.rom to fw.rom and
# vpd-link.txt to vpd.txt (whichever the case makes), and links to what is no
# regular file: a directory, a FIFO, a name that does not exist.
import os

os.mkdir("images")
os.mkfifo("pipe")
for link, target in (("link.rom", "fw.rom"), ("vpd-link.txt", "vpd.txt"), ("dir-link.rom", "images"),
                     ("fifo-link.rom", "pipe"), ("dangling.rom", "missing.rom")):
    os.symlink(target, link)
