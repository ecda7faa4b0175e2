# cpld.rom: a CPLD image of the controller's base part, revision 06;
# cpld-other.rom: one of another base part.
import images

images.write("cpld.rom", {"components": [{"tag": "CPLD", "version": "CP123-06"}]})
images.write("cpld-other.rom", {"components": [{"tag": "CPLD", "version": "CP999-06"}]})
