# it.rom: an MPI 2 IT firmware image 16.00.01.00 of package 16.00.02.00 with
# NVDATA 0e.00.03.00 of the ids 1000/00e6/1000/4050. flash.rom: the whole
# flash of such a controller, a legacy BIOS, an EFI BIOS and an FCode image
# in its BIOS region.
import images

images.write("it.rom", images.mpi(0x10000100, 0x10000200, [images.nvdata()]))
images.write("flash.rom", images.complete_flash(0x10000100, 0x10000200, [
    {"codeType": 0, "version": 0x00080C00},
    {"codeType": 3, "version": 0x00100200},
    {"codeType": 1, "whatString": "FCode Version 4.17.08.00 (built)\"", "units": 2}]))
