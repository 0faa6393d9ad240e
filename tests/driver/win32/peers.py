"""The Modbus peers of a Windows test under Wine, kept on this side of it.

    /usr/bin/python3 -I -u peers.py PROGRAM ARG...

Listens on a loopback port, then runs PROGRAM (a Windows test, through
wine-run) with DIODEMO_PEERS=PORT in its environment. Each connection to the
port takes one request a line and answers each with one line ("error: ..."
when it fails):

    tcp UNITS [PORT]    peer.py, a Modbus TCP server on loopback (on PORT, or
                        a free port): "ID PORT"
    rtu-tcp UNITS       rtu_peer.py as a serial device server: "ID PORT"
    line [BAUD]         a serial line: socat joining two pseudo-terminals, the
                        near one mapped as a COM port of the Wine prefix (a
                        dosdevices/comN link, N the first free from 10): "ID COMn";
                        with BAUD, two such pairs with a relay of ours between
                        them that gives each byte its time on the wire at
                        BAUD (11 bits), as a real line's timing is
                        (such a line is not unplugged)
    serial LINE UNITS   rtu_peer.py on the far end of line LINE: "ID"
    unplug LINE         ends the line's socat: its pseudo-terminals go, and
                        with them the COM port's device ("ok")
    plug LINE           the line again, under the same names ("ok")
    to ID COMMAND...    one of peer.py's commands to peer ID: its answer
    stop ID             ends peer ID ("ok")

Every process started is ended by its process id, and every mapping removed,
when PROGRAM has ended; its exit status is this script's.
"""

import os
import select
import signal
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import tty

HERE = os.path.dirname(os.path.abspath(__file__))
MODBUS = os.path.join(HERE, "..", "modbus")
PYTHON = "/usr/bin/python3"


class Pacer(threading.Thread):
    """Carries the bytes between two pseudo-terminals, each byte taking a
    character's time (11 bits at `baud`) after the one before it."""

    def __init__(self, a, b, baud):
        super().__init__(daemon=True)
        self.ends = [os.open(path, os.O_RDWR | os.O_NOCTTY) for path in (a, b)]
        for end in self.ends:
            tty.setraw(end)
        self.character = 11 / baud
        self.free = {end: 0.0 for end in self.ends}  # when each way's wire is free again
        self.stopping = False

    def run(self):
        while not self.stopping:
            ready, _, _ = select.select(self.ends, [], [], 0.1)
            for source in ready:
                sink = self.ends[1] if source == self.ends[0] else self.ends[0]
                try:
                    data = os.read(source, 256)
                except OSError:
                    return
                for byte in data:
                    self.free[sink] = max(time.monotonic(), self.free[sink]) + self.character
                    time.sleep(max(0.0, self.free[sink] - time.monotonic()))
                    os.write(sink, bytes([byte]))

    def Stop(self):
        self.stopping = True
        self.join()
        for end in self.ends:
            os.close(end)


class Peers:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.servers = {}  # id: Popen of a peer
        self.lines = {}  # id: [Popen of socat or None, near, far, dosdevices link]
        self.count = 0

    def NewId(self):
        self.count += 1
        return str(self.count)

    def StartServer(self, script, args):
        ident = self.NewId()
        # What pymodbus logs of connections the tests drop is kept aside.
        errors = os.path.join(self.folder, f"peer{ident}.log")
        with open(errors, "w") as log:
            process = subprocess.Popen(
                [PYTHON, "-I", "-u", os.path.join(MODBUS, script)] + args,
                stdin=subprocess.PIPE,
                stdout=subprocess.PIPE,
                stderr=log,
                text=True,
            )
        first = process.stdout.readline().strip()
        if not first.startswith("port "):
            Stop(process)
            with open(errors) as log:
                raise RuntimeError(f"{script} did not start: {first!r} {log.read()!r}")
        self.servers[ident] = process
        return ident, first[5:]

    def Socat(self, near, far):
        for path in (near, far):
            if os.path.lexists(path):
                os.unlink(path)
        process = subprocess.Popen(
            ["/usr/bin/socat", f"pty,raw,echo=0,link={near}", f"pty,raw,echo=0,link={far}"],
            stderr=subprocess.DEVNULL,
        )
        for _ in range(1000):
            if os.path.exists(near) and os.path.exists(far):
                return process
            time.sleep(0.01)
        Stop(process, gently=True)
        raise RuntimeError("socat made no line")

    def Line(self, baud=None):
        ident = self.NewId()
        near = os.path.join(self.folder, f"line{ident}-near")
        far = os.path.join(self.folder, f"line{ident}-far")
        paced = []  # a paced line's second socat and its pacer
        if baud is None:
            process = self.Socat(near, far)
        else:
            process = self.Socat(near, near + "-relay")
            paced.append(self.Socat(far + "-relay", far))
            paced.append(Pacer(near + "-relay", far + "-relay", baud))
            paced[-1].start()
        devices = os.path.join(os.environ["WINEPREFIX"], "dosdevices")
        # The first number no other test of the run has taken: the link
        # is made or refused in one step.
        for number in range(10, 256):
            link = os.path.join(devices, f"com{number}")
            try:
                os.symlink(near, link)
            except FileExistsError:
                continue
            self.lines[ident] = [process, near, far, link, paced]
            return f"{ident} COM{number}"
        self.lines[ident] = [process, near, far, None, paced]
        raise RuntimeError("no COM number is free")

    def Answer(self, words):
        command, args = words[0], words[1:]
        if command == "tcp":
            extra = ["--port", args[1]] if len(args) > 1 else []
            return " ".join(self.StartServer("peer.py", ["--units", args[0]] + extra))
        if command == "rtu-tcp":
            return " ".join(self.StartServer("rtu_peer.py", ["--units", args[0]]))
        if command == "line":
            return self.Line(int(args[0]) if args else None)
        if command == "serial":
            far = self.lines[args[0]][2]
            return self.StartServer("rtu_peer.py", ["--serial", far, "--units", args[1]])[0]
        if command == "unplug":
            line = self.lines[args[0]]
            if line[4]:
                raise RuntimeError("a paced line is not unplugged")
            Stop(line[0], gently=True)
            line[0] = None
            return "ok"
        if command == "plug":
            line = self.lines[args[0]]
            line[0] = self.Socat(line[1], line[2])
            return "ok"
        if command == "to":
            process = self.servers[args[0]]
            process.stdin.write(" ".join(args[1:]) + "\n")
            process.stdin.flush()
            answer = process.stdout.readline()
            return answer.strip() if answer else "error: the peer has ended"
        if command == "stop":
            Stop(self.servers.pop(args[0]))
            return "ok"
        raise RuntimeError("unknown request " + " ".join(words))

    def StopAll(self):
        for process in self.servers.values():
            Stop(process)
        for process, near, far, link, paced in self.lines.values():
            if process is not None:
                Stop(process, gently=True)
            if paced:
                paced[1].Stop()
                Stop(paced[0], gently=True)
            for path in (link, near, far):
                if path is not None and os.path.lexists(path):
                    os.unlink(path)


def Stop(process, gently=False):
    """Ends `process` by its pid and waits for it: `gently` lets it clean up
    first (socat removes its links, which would otherwise name a
    pseudo-terminal that another line of the run may be given next)."""
    if process.poll() is None:
        if gently:
            process.terminate()
            try:
                process.wait(timeout=10)
                return
            except subprocess.TimeoutExpired:
                pass
        process.kill()
    process.wait()


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        for line in self.rfile:
            words = line.decode().split()
            if not words:
                continue
            try:
                with self.server.peers.lock:
                    answer = self.server.peers.Answer(words)
            except Exception as error:  # pylint: disable=broad-except
                answer = f"error: {error}"
            self.wfile.write((answer + "\n").encode())
            self.wfile.flush()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True


def main():
    # Ended from outside (a test's timeout): the peers go too, by their pids.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    with tempfile.TemporaryDirectory(prefix="diodemo-peers-") as folder:
        peers = Peers(folder)
        server = Server(("127.0.0.1", 0), Handler)
        server.peers = peers
        threading.Thread(target=server.serve_forever, daemon=True).start()
        environment = dict(os.environ, DIODEMO_PEERS=str(server.server_address[1]))
        try:
            status = subprocess.call(sys.argv[1:], env=environment)
        finally:
            server.shutdown()
            with peers.lock:
                peers.StopAll()
        sys.exit(status)


if __name__ == "__main__":
    main()
