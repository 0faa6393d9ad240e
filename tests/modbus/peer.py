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
                                     function code), trickle (the reply a
                                     byte at a time, 20 ms apart)
    refuse CODE                      answer every request with exception CODE
                                     (6: server busy, 11: gateway target
                                     failed to respond) ("ok")
    delay MS                         hold every reply MS milliseconds ("ok")
    close                            close every open connection, as a module
                                     dropping idle ones does ("ok" once closed)
    requests                         requests received so far
    connections                      connections accepted so far

TABLE is co (coils), di (discrete inputs), hr (holding registers) or ir
(input registers). Every table holds 256 values from address 0.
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
from pymodbus.server.async_io import ModbusConnectedRequestHandler, ModbusTcpServer

SIZE = 256
TABLES = {"co": "c", "di": "d", "hr": "h", "ir": "i"}
MODES = {"normal", "exception", "silent", "drop", "short", "count", "tid", "function", "trickle"}
TRICKLE_GAP_S = 0.02


class Peer:
    mode = "normal"
    code = 0
    delay_s = 0.0
    requests = 0
    connections = 0
    loop = None
    open = set()


class Store(ModbusSlaveContext):
    """Counts every request; refuses all of them in exception mode."""

    def validate(self, fc_as_hex, address, count=1):
        Peer.requests += 1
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
    return bytes(data)


class Handler(ModbusConnectedRequestHandler):
    def connection_made(self, transport):
        Peer.connections += 1
        Peer.open.add(self)
        super().connection_made(transport)

    def connection_lost(self, call_exc):
        Peer.open.discard(self)
        super().connection_lost(call_exc)

    def _send_(self, data):
        mode = Peer.mode
        if mode == "drop":
            self.transport.close()
            return
        if mode == "trickle":
            self._trickle_(data)
            return
        frame = data if mode in ("normal", "exception") else Mangled(data, mode)
        if frame is None:
            return
        if Peer.delay_s > 0:
            transport = self.transport
            asyncio.get_running_loop().call_later(
                Peer.delay_s, lambda: transport.is_closing() or transport.write(frame)
            )
        else:
            self.transport.write(frame)

    def _trickle_(self, data):
        transport = self.transport
        loop = asyncio.get_running_loop()

        def Write(byte):
            if not transport.is_closing():
                transport.write(byte)

        for n in range(len(data)):
            loop.call_later(n * TRICKLE_GAP_S, Write, data[n : n + 1])


def Answer(line, context):
    words = line.split()
    if not words:
        return "error: empty command"
    command, args = words[0], words[1:]
    if command in ("set", "get", "nonzero"):
        block = context[int(args[0])].store[TABLES[args[1]]]
        if command == "set":
            block.setValues(int(args[2]), [int(v) for v in args[3:]])
            return "ok"
        if command == "get":
            return " ".join(str(int(v)) for v in block.getValues(int(args[2]), int(args[3])))
        values = block.getValues(0, SIZE)
        return " ".join(f"{a}={int(v)}" for a, v in enumerate(values) if v)
    if command == "reply" and args and args[0] in MODES:
        Peer.mode = args[0]
        return "ok"
    if command == "refuse" and len(args) == 1:
        Peer.code = int(args[0])
        Peer.mode = "refuse"
        return "ok"
    if command == "delay" and len(args) == 1:
        Peer.delay_s = int(args[0]) / 1000
        return "ok"
    if command == "close":
        asyncio.run_coroutine_threadsafe(CloseAll(), Peer.loop).result(5)
        return "ok"
    if command == "requests":
        return str(Peer.requests)
    if command == "connections":
        return str(Peer.connections)
    return "error: unknown command " + line


async def CloseAll():
    for handler in list(Peer.open):
        Peer.open.discard(handler)
        if handler.transport is not None:
            handler.transport.close()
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
    server = ModbusTcpServer(
        context, address=(args.host, args.port), handler=Handler, allow_reuse_address=True
    )
    Peer.loop = asyncio.get_running_loop()
    serving = asyncio.ensure_future(server.serve_forever())
    await server.serving
    print("port", server.server.sockets[0].getsockname()[1], flush=True)
    threading.Thread(target=Control, args=(context,), daemon=True).start()
    await serving


def main():
    logging.basicConfig(level=logging.CRITICAL)
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--units", default="1")
    asyncio.run(Serve(parser.parse_args()))


if __name__ == "__main__":
    main()
