# app.rom: an application image of the package the controller runs.
import images

images.write("app.rom", {"components": [images.app("5.400.01-4100", "52.30.0-5220")]})
