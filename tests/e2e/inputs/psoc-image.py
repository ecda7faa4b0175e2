# psoc.rom: an application image with a PSoC component for part 10, version
# 4; psoc-same.rom: the same with the PSoC version the controller runs (3).
import images

for name, fw in (("psoc.rom", 4), ("psoc-same.rom", 3)):
    images.write(name, {"components": [
        images.app("5.400.01-4100", "52.40.0-5300"),
        {"tag": "PBLP", "version": "1.0", "env": ["BASE_PART_NUMBER=10", f"FW={fw}"]}]})
