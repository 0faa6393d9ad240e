"""A Modbus RTU server for the tests: pymodbus's, on a serial device or on TCP.

    /usr/bin/python3 -I -u rtu_peer.py --serial DEVICE [--units 1,2]
    /usr/bin/python3 -I -u rtu_peer.py [--host H] [--port P] [--units 1,2]

Serves RTU frames on DEVICE (one end of a pseudo-terminal pair), or on a TCP
port as a serial device server does, and prints "port N" once it serves (N
is 0 on a serial device). It then answers peer.py's commands; its reply
modes are peer.py's normal, exception and silent, and for RTU frames:

    crc      the reply with its CRC's last byte wrong
    unit     the reply as from another unit, its CRC right
    short    the reply less its last byte
    drop     no reply, and on TCP the connection closed

A unit not listed in --units never answers, as a silent unit on a line.
"""

import argparse
import asyncio
import logging
import os
import struct
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import peer  # noqa: E402  pylint: disable=wrong-import-position
from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext  # noqa: E402
from pymodbus.framer.rtu_framer import ModbusRtuFramer  # noqa: E402
from pymodbus.server.async_io import (  # noqa: E402
    ModbusSerialServer,
    ModbusSingleRequestHandler,
    ModbusTcpServer,
)
from pymodbus.utilities import computeCRC  # noqa: E402

RTU_MODES = {"crc", "unit", "short", "drop"}


def WithCrc(body):
    return body + struct.pack(">H", computeCRC(body))


def RtuMangled(frame, mode):
    """The RTU reply as the current mode sends it; None sends nothing."""
    if mode == "silent":
        return None
    if mode == "crc":
        return frame[:-1] + bytes([frame[-1] ^ 0xFF])
    if mode == "unit":
        return WithCrc(bytes([(frame[0] + 1) & 0xFF]) + frame[1:-2])
    if mode == "short":
        return frame[:-1]
    return frame


class RtuReplies:
    """Writes each encoded RTU reply as the current mode has it."""

    def _send_(self, data):
        if peer.Peer.mode == "drop":
            if hasattr(self, "client_address"):  # a TCP connection, not the serial line
                self.transport.close()
            return
        frame = RtuMangled(data, peer.Peer.mode)
        if frame is not None and self.transport is not None:
            self.transport.write(frame)


class SerialHandler(RtuReplies, ModbusSingleRequestHandler):
    pass


class TcpHandler(RtuReplies, peer.Handler):
    pass


def Answer(line, context):
    words = line.split()
    if len(words) == 2 and words[0] == "reply" and words[1] in RTU_MODES:
        peer.Peer.mode = words[1]
        return "ok"
    return peer.Answer(line, context)


def Control(context):
    for line in sys.stdin:
        try:
            answer = Answer(line, context)
        except Exception as error:  # pylint: disable=broad-except
            answer = f"error: {error!r}"
        print(answer, flush=True)
    os._exit(0)


async def Serve(args):
    blocks = lambda: ModbusSequentialDataBlock(0, [0] * peer.SIZE)
    slaves = {
        int(unit): peer.Store(di=blocks(), co=blocks(), hr=blocks(), ir=blocks(), zero_mode=True)
        for unit in args.units.split(",")
    }
    context = ModbusServerContext(slaves=slaves, single=False)
    if args.serial:
        server = ModbusSerialServer(
            context,
            framer=ModbusRtuFramer,
            port=args.serial,
            baudrate=9600,
            handler=SerialHandler,
            ignore_missing_slaves=True,
        )
        await server.start()
        port = 0
    else:
        server = ModbusTcpServer(
            context,
            framer=ModbusRtuFramer,
            address=(args.host, args.port),
            handler=TcpHandler,
            allow_reuse_address=True,
            ignore_missing_slaves=True,
        )
        asyncio.ensure_future(server.serve_forever())
        await server.serving
        port = server.server.sockets[0].getsockname()[1]
    peer.Peer.loop = asyncio.get_running_loop()
    print("port", port, flush=True)
    threading.Thread(target=Control, args=(context,), daemon=True).start()
    while True:
        await asyncio.sleep(3600)


def main():
    logging.basicConfig(level=logging.CRITICAL)
    parser = argparse.ArgumentParser()
    parser.add_argument("--serial")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--units", default="1")
    asyncio.run(Serve(parser.parse_args()))


if __name__ == "__main__":
    main()
