#!/usr/bin/env python3
"""A network printer for the print tests: takes AppSocket connections (raw TCP, one a job) on
127.0.0.1 and keeps what each brings, in order, as job-1, job-2, ... in the given folder.

    listener.py FOLDER [SECONDS]

The port it listens on is written to FOLDER/port before the first connection is taken. Each
job file appears whole (written under another name, then renamed) once its sender has closed.
The listener stops by itself after SECONDS (180 by default)."""
import os
import socket
import sys
import time


def keep(folder, name, data):
    part = os.path.join(folder, name + ".part")
    with open(part, "wb") as out:
        out.write(data)
    os.rename(part, os.path.join(folder, name))


def main():
    folder = sys.argv[1]
    lifetime = float(sys.argv[2]) if len(sys.argv) > 2 else 180.0
    end = time.monotonic() + lifetime
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    keep(folder, "port", str(server.getsockname()[1]).encode())
    jobs = 0
    while True:
        left = end - time.monotonic()
        if left <= 0:
            break
        server.settimeout(left)
        try:
            connection, _ = server.accept()
        except socket.timeout:
            break
        jobs += 1
        data = bytearray()
        with connection:
            connection.settimeout(max(1.0, min(30.0, end - time.monotonic())))
            try:
                while True:
                    chunk = connection.recv(65536)
                    if not chunk:
                        break
                    data += chunk
            except socket.timeout:
                pass
        keep(folder, "job-%d" % jobs, bytes(data))
    server.close()


if __name__ == "__main__":
    main()
