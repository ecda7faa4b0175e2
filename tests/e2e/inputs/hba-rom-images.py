# bios11.rom: an x86 BIOS 11.00.00.00, efi.rom: an EFI BIOS 00.16.02.00, both
# for the controllers of PCI device id 0x00E6.
import images

for name, code, version in (("bios11.rom", 0, 0x0B000000), ("efi.rom", 3, 0x00100200)):
    images.write(name, {"kind": "rom", "images": [
        {"codeType": code, "version": version, "vendorId": 0x1000, "deviceId": 0xE6, "checksum": True}]})
