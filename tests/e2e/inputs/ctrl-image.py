# ctrl.rom: a controller image of three components, the BIOS version with
# trailing blanks; notes.txt: a text file, no image.
import images

images.write("ctrl.rom", {"components": [
    images.app("5.400.01-4100", "52.40.0-5300"),
    {"tag": "BIOS", "version": "7.40.00.0   "},
    {"tag": "NVDT", "version": "5.400.01-0034"}]})
with open("notes.txt", "w") as f:
    f.write("These are release notes, not a firmware image.\n" * 40)
