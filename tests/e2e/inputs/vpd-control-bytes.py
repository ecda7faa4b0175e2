# A keyword file whose product name and PN data hold terminal control bytes
# (ESC "[31m", BEL) and a byte past ASCII (0xD2): vpd-control.txt.
text = (b"LR_ID_STRING_TAG = 0x82\n"
        b"LR_ID_STRING_LENGTH = 0x06\n"
        b"LR_ID_STRING = \"ZR\x1b]0\x07\"\n"
        b"LR_VPD_TAG = 0x90\n"
        b"LR_VPD_LENGTH = 0x10\n"
        b"VPD_KEYWORD = PN\n"
        b"VPD_LENGTH = 0x09\n"
        b"VPD_DATA = A\x1b[31m\xd2\x07Z\n"
        b"VPD_KEYWORD = RV\n"
        b"VPD_LENGTH = 0x01\n"
        b"VPD_DATA = CHECKSUM\n"
        b"SR_END_TAG\n")
with open("vpd-control.txt", "wb") as f:
    f.write(text)
