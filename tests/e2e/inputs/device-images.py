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
# Behind an HBA: the SES fixture's SAS HDD, SAS SSD and SATA SSD, another
# model, and its eight-slot enclosure.
write("mc.bin", image("B2C3", "ZD2000SAS", 70000))
write("mc-ssd.bin", image("B2C4", "ZS960SAS", 40000))
write("mc-sata.bin", image("B2C5", "ZS960SATA", 70000))
write("mc-other.bin", image("B2C6", "ZX9999", 40000))
write("enc.bin", image("0200", "ZE-SES-8", 5000))
# A drive image of 8,000,000 bytes, whose download takes many pieces.
write("big.bin", image("B2C7", "ZD2000SAS", 8000000))
