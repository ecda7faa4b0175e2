# app.rom: one 64 KiB application image, 5.400.01-4100 of package 52.40.0-5300.
import images

images.write("app.rom", {"components": [images.app("5.400.01-4100", "52.40.0-5300")]})
