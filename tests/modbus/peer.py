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
    requests = 0
    connections = 0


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
        super().connection_made(transport)

    def _send_(self, data):
        mode = Peer.mode
        if mode == "drop":
            self.transport.close()
            return
        if mode == "trickle":
            self._trickle_(data)
            return
        frame = data if mode in ("normal", "exception") else Mangled(data, mode)
        if frame is not None:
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
    if command == "requests":
        return str(Peer.requests)
    if command == "connections":
        return str(Peer.connections)
    return "error: unknown command " + line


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
