# Names that exist and are no regular file, made here in the case's own
# directory: fifo (nobody writes to or reads it), sock (a socket), folder (a
# directory) and, where the run may make one, dev (a character device).
import os
import socket
import stat

os.mkfifo("fifo")
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind("sock")
listener.close()
os.mkdir("folder")
try:
    os.mknod("dev", stat.S_IFCHR | 0o600, os.makedev(1, 3))
except OSError:
    pass
