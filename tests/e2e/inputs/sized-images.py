# Images sized at the flash of the default controllers (16 MiB) and past it,
# sparse so that they cost no disk: flash.rom of 16 MiB, over.rom 64 KiB
# more, big.rom 4 GiB and 3 KiB (a size that a 32-bit cut makes 3 KiB).
import os

for name, size in (("flash.rom", 16 << 20), ("over.rom", (16 << 20) + (64 << 10)),
                   ("big.rom", (4 << 30) + 3 * 1024)):
    with open(name, "wb") as f:
        f.truncate(size)
