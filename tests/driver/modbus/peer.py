"""A Modbus TCP server for the tests, controlled through stdin and stdout.

    /usr/bin/python3 -I -u peer.py [--host H] [--port P] [--units 1,2]

Binds H:P (127.0.0.1, port 0: a free one), prints "port N" once it serves,
then answers one command per line on stdin with one line on stdout:

    set UNIT TABLE ADDRESS VALUE...  store values ("ok")
    get UNIT TABLE ADDRESS COUNT     the values, space-separated
    nonzero UNIT TABLE               "ADDRESS=VALUE ..." for every non-zero one
    reply MODE                       how to answer from now on ("ok"):
                                     normal, exception (every request refused
                                     with Illegal Data Address), silent (no
                                     reply), drop (close the connection),
                                     short (the reply less its last byte),
                                     count (a wrong byte count), tid (another
                                     transaction id), function (another
                                     function code), unit (as from another
                                     unit), trickle (the reply a byte at a
                                     time, 20 ms apart)
    reply MODE once                  the next reply only, then normal again
    spoilt                           replies sent other than normal so far
    refuse CODE                      answer every request with exception CODE
                                     (6: server busy, 11: gateway target
                                     failed to respond) ("ok")
    delay MS                         hold every reply MS milliseconds ("ok")
    hold UNIT                        keep every request to UNIT, unanswered,
                                     until released ("ok")
    release UNIT                     pass the requests kept on ("ok")
    held                             requests kept so far
    close                            close every open connection, as a module
                                     dropping idle ones does ("ok" once closed)
    requests                         requests received so far
    functions                        the function codes of the requests so
                                     far, each once, in decimal, ascending
    connections                      connections accepted so far

TABLE is co (coils), di (discrete inputs), hr (holding registers) or ir
(input registers). Every table holds 256 values from address 0.

pymodbus answers through its public interface only, on a loopback port of
its own; what the tests connect to is a small relay of ours in front of it,
which passes each request on and sends pymodbus's reply back as the mode
says: the malformed replies are ours, not pymodbus's.
"""

import argparse
import asyncio
import logging
import os
import struct
import sys
import threading

from pymodbus.datastore import (
    ModbusSequentialDataBlock,
    ModbusServerContext,
    ModbusSlaveContext,
)
from pymodbus.server import StartAsyncTcpServer

SIZE = 256
# Each table by the function code that reads it: how a slave context names its tables.
TABLES = {"co": 1, "di": 2, "hr": 3, "ir": 4}
MODES = {"normal", "exception", "silent", "drop", "short", "count", "tid", "function", "unit", "trickle"}
TRICKLE_GAP_S = 0.02


class Peer:
    mode = "normal"
    once = False  # the mode is for the next reply only
    spoilt = 0
    holding = set()  # units whose requests wait for a release
    held = 0
    code = 0
    delay_s = 0.0
    loop = None
    upstream = None  # pymodbus's serving task
    open = set()
    requests = 0
    functions = set()
    connections = 0


class Store(ModbusSlaveContext):
    """Counts every request; refuses all of them in exception mode."""

    def validate(self, fc_as_hex, address, count=1):
        Peer.requests += 1
        Peer.functions.add(fc_as_hex)
        if Peer.mode == "exception":
            return False
        return super().validate(fc_as_hex, address, count)


def Mangled(frame, mode):
    """The encoded reply as the current mode sends it; None sends nothing."""
    if mode == "silent":
        return None
    if mode == "refuse":
        return frame[0:4] + struct.pack(">HBBB", 3, frame[6], frame[7] | 0x80, Peer.code)
    if mode == "short":
        return frame[:-1]
    data = bytearray(frame)
    if mode == "count" and len(data) > 8:
        data[8] = (data[8] + 1) & 0xFF
    elif mode == "tid":
        data[0:2] = struct.pack(">H", (struct.unpack(">H", frame[0:2])[0] + 1) & 0xFFFF)
    elif mode == "function":
        data[7] = 0x2B if data[7] != 0x2B else 0x2C
    elif mode == "unit":
        data[6] = (data[6] + 1) & 0xFF
    return bytes(data)


def TakeMode():
    """The mode for the reply about to go out, counted when it spoils it."""
    mode = Peer.mode
    if mode not in ("normal", "exception"):
        Peer.spoilt += 1
        if Peer.once:
            Peer.mode, Peer.once = "normal", False
    return mode


async def Frame(reader):
    """One Modbus TCP frame (MBAP header and PDU), or None at the end of the stream."""
    try:
        header = await reader.readexactly(6)
        return header + await reader.readexactly(struct.unpack(">H", header[4:6])[0])
    except (asyncio.IncompleteReadError, ConnectionError):
        return None


async def Send(writer, reply, mode):
    """Sends pymodbus's reply as `mode` says; False when the connection is to close."""
    if mode == "drop":
        return False
    if mode == "trickle":
        for n in range(len(reply)):
            if writer.is_closing():
                return False
            writer.write(reply[n : n + 1])
            await writer.drain()
            await asyncio.sleep(TRICKLE_GAP_S)
        return True
    frame = reply if mode in ("normal", "exception") else Mangled(reply, mode)
    if frame is not None:
        writer.write(frame)
        await writer.drain()
    return True


def Relay(upstream):
    """Serves one test connection: each request to pymodbus at `upstream`, its reply back."""

    async def Serve(reader, writer):
        Peer.connections += 1
        Peer.open.add(writer)
        try:
            server_reader, server_writer = await asyncio.open_connection(*upstream)
        except OSError:
            writer.close()
            return
        try:
            while True:
                request = await Frame(reader)
                if request is None:
                    break
                if request[6] in Peer.holding:
                    Peer.held += 1
                    while request[6] in Peer.holding:
                        await asyncio.sleep(0.01)
                server_writer.write(request)
                await server_writer.drain()
                reply = await Frame(server_reader)
                if Peer.delay_s > 0:
                    await asyncio.sleep(Peer.delay_s)
                if reply is None or not await Send(writer, reply, TakeMode()):
                    break
        except ConnectionError:
            pass
        finally:
            Peer.open.discard(writer)
            for stream in (writer, server_writer):
                stream.close()

    return Serve


async def Upstream(context, **options):
    """Starts pymodbus's TCP server on a loopback port the system picks as it
    binds, and returns that address once it listens. A port chosen first and
    bound later can be taken meanwhile (by another program, or by a probing
    connect that meets itself), and pymodbus would then not serve at all, as
    quietly as its own task ends."""
    server = await StartAsyncTcpServer(
        context, address=("127.0.0.1", 0), defer_start=True, **options
    )
    task = asyncio.ensure_future(server.serve_forever())
    await asyncio.wait({task, server.serving}, return_when=asyncio.FIRST_COMPLETED)
    if not server.serving.done():
        task.result()  # raises why it did not start
        raise RuntimeError("pymodbus ended before it listened")
    Peer.upstream = task
    return server.server.sockets[0].getsockname()[:2]


def Answer(line, context):
    words = line.split()
    if not words:
        return "error: empty command"
    command, args = words[0], words[1:]
    if command in ("set", "get", "nonzero"):
        slave, table = context[int(args[0])], TABLES[args[1]]
        if command == "set":
            slave.setValues(table, int(args[2]), [int(v) for v in args[3:]])
            return "ok"
        if command == "get":
            return " ".join(str(int(v)) for v in slave.getValues(table, int(args[2]), int(args[3])))
        values = slave.getValues(table, 0, SIZE)
        return " ".join(f"{a}={int(v)}" for a, v in enumerate(values) if v)
    if command == "reply" and args and args[0] in MODES and args[1:] in ([], ["once"]):
        Peer.mode, Peer.once = args[0], args[1:] == ["once"]
        return "ok"
    if command == "refuse" and len(args) == 1:
        Peer.code = int(args[0])
        Peer.mode = "refuse"
        return "ok"
    if command in ("hold", "release") and len(args) == 1:
        (Peer.holding.add if command == "hold" else Peer.holding.discard)(int(args[0]))
        return "ok"
    if command == "held":
        return str(Peer.held)
    if command == "delay" and len(args) == 1:
        Peer.delay_s = int(args[0]) / 1000
        return "ok"
    if command == "close":
        asyncio.run_coroutine_threadsafe(CloseAll(), Peer.loop).result(5)
        return "ok"
    if command == "requests":
        return str(Peer.requests)
    if command == "functions":
        return " ".join(str(code) for code in sorted(Peer.functions))
    if command == "connections":
        return str(Peer.connections)
    if command == "spoilt":
        return str(Peer.spoilt)
    return "error: unknown command " + line


async def CloseAll():
    for writer in list(Peer.open):
        Peer.open.discard(writer)
        writer.close()
    await asyncio.sleep(0.01)  # the FIN on its way


def Control(context):
    for line in sys.stdin:
        try:
            answer = Answer(line, context)
        except Exception as error:  # pylint: disable=broad-except
            answer = f"error: {error!r}"
        print(answer, flush=True)
    # The test that started this server has gone: so does the server.
    os._exit(0)


async def Serve(args):
    blocks = lambda: ModbusSequentialDataBlock(0, [0] * SIZE)
    slaves = {
        int(unit): Store(di=blocks(), co=blocks(), hr=blocks(), ir=blocks(), zero_mode=True)
        for unit in args.units.split(",")
    }
    context = ModbusServerContext(slaves=slaves, single=False)
    Peer.loop = asyncio.get_running_loop()
    upstream = await Upstream(context)
    relay = await asyncio.start_server(Relay(upstream), args.host, args.port, reuse_address=True)
    print("port", relay.sockets[0].getsockname()[1], flush=True)
    threading.Thread(target=Control, args=(context,), daemon=True).start()
    await Peer.upstream


def Run(serve, *options):
    """Runs the coroutine `serve` with the options every peer takes, and any
    of its own (argparse.add_argument's positional forms)."""
    logging.basicConfig(level=logging.CRITICAL)
    parser = argparse.ArgumentParser()
    for option in options:
        parser.add_argument(option)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--units", default="1")
    asyncio.run(serve(parser.parse_args()))


def main():
    Run(Serve)


if __name__ == "__main__":
    main()
