# A DER chain of 7 bytes, chains of exactly 4096 and of 4097 bytes, and a
# subject file whose first line has blanks around the subject and a CR.
def chain(size):
    return bytes([0x30, 0x82]) + bytes((i % 251) + 1 for i in range(size - 2))

with open("c.der", "wb") as f:
    f.write(bytes([0x30, 0x82, 0x00, 0x03, 0x01, 0x02, 0x03]))
with open("full.der", "wb") as f:
    f.write(chain(4096))
with open("over.der", "wb") as f:
    f.write(chain(4097))
with open("subject.txt", "wb") as f:
    f.write(b"  CN=abc \r\nsecond line\n")
