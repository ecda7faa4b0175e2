# PSoC images for the board of the HBA of hba-psoc.json (silicon 0x2E123069,
# part 10427), each a component for part 10999 (version 9) followed by one
# for part 10427 (version 4, in the last bytes of its last row):
# psoc-hba.rom, and psoc-hba-other.rom built for another silicon.
import struct

SILICON = 0x2E123069


def application(silicon, version):
    lines = ["%08X%02X%02X" % (silicon, 0, 0)]
    for row in range(3):
        data = bytes([row] * 24) if row < 2 else bytes([row] * 16) + bytes(version)
        body = bytes([0, row >> 8, row & 0xFF, len(data) >> 8, len(data) & 0xFF]) + data
        lines.append(":" + (body + bytes([-sum(body) & 0xFF])).hex().upper())
    return ("\r\n".join(lines) + "\r\n").encode()


def component(part, app):
    """A PBLP component: the flash header, its environment block and the two
    application images, each after its 64-byte block head."""
    header = bytearray(1084)
    header[0:4] = b"ZRC1"
    header[16:20] = b"PBLP"
    texts = f"BASE_PART_NUMBER={part}".encode() + b"\0\0"
    env = struct.pack("<I", len(texts)) + texts
    first = (len(header) + len(env) + 3) // 4 * 4
    second = first + 64 + len(app)
    blocks = bytearray(second + 64 + len(app) - first)
    struct.pack_into("<II", blocks, 8, 64 + len(app), second)
    blocks[64:64 + len(app)] = app
    struct.pack_into("<I", blocks, second - first + 8, 64 + len(app))
    blocks[second - first + 64:] = app
    struct.pack_into("<I", header, 24, second + 64 + len(app))
    struct.pack_into("<I", header, 40, len(header))
    struct.pack_into("<I", header, 124, first)
    padding = bytes(first - len(header) - len(env))
    return bytes(header) + env + padding + bytes(blocks)


for name, silicon in (("psoc-hba.rom", SILICON), ("psoc-hba-other.rom", 0x11111111)):
    with open(name, "wb") as f:
        f.write(component(10999, application(silicon, [1, 0, 9, 9, 9, 0, 0, 9])))
        f.write(component(10427, application(silicon, [1, 0, 4, 2, 7, 0, 0, 4])))
