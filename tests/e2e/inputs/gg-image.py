# gg.bin: a gas-gauge image with module data: module version 3452.02 and 16
# bytes of VPD behind the firmware. gg2.bin: the same twice.
import images

gauge = {"tag": "BQMI", "version": "2.07", "fexp": True, "moduleVersion": "3452.02",
         "vpd": "5650442d3334353200112233445566ff"}
images.write("gg.bin", {"size": 4096, "components": [gauge]})
images.write("gg2.bin", {"components": [gauge, gauge]})
