"""Writes drive and enclosure firmware images: "ZFW1", the revision, the
image's length (little-endian) and the model it is for (blanks: any), then
filler up to the length."""
import struct


def image(revision, model, length):
    head = b"ZFW1" + revision.encode().ljust(4) + struct.pack("<I", length) + model.encode().ljust(16)
    body = bytes((i * 7 + 3) & 0xFF for i in range(length - len(head)))
    return head + body


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


write("fw.bin", image("B3C4", "ZD2000SAS", 70000))
write("fw-small.bin", image("B3C5", "", 1000))
write("fw-other.bin", image("B3C6", "ZX9999", 40000))
write("encl.bin", image("0200", "VirtualSES", 5000))
write("fw.dlp", image("B3C7", "", 1000))
write("fw-sata.bin", image("S2D3", "ZS960SATA", 70000))
import os
os.makedirs("imgdir", exist_ok=True)
