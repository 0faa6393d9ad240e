"""A Modbus RTU server for the tests: pymodbus's, on a serial device or on TCP.

    /usr/bin/python3 -I -u rtu_peer.py --serial DEVICE [--units 1,2]
    /usr/bin/python3 -I -u rtu_peer.py [--host H] [--port P] [--units 1,2]

pymodbus's serial server with its RTU framer on DEVICE (the far end of a
pseudo-terminal pair), or its TCP server with the RTU framer, as a serial
device server carries the frames; prints "port N" once it serves (N is 0 on
a serial device). It then answers peer.py's commands; its reply modes are
peer.py's normal, exception and silent, and for RTU frames:

    crc      the reply with its CRC's last byte wrong
    unit     the reply as from another unit, its CRC right
    short    the reply less its last byte
    count    the reply with a wrong byte count or echo, its CRC right
    function the reply with another function code, its CRC right
    noise    a stray byte before the reply, as noise on the line makes
    drop     on TCP, the connection closed at the next request

A unit not listed in --units never answers, as a silent unit on a line.
Only pymodbus's public interface is used: the replies are encoded and
mangled by the response manipulator its servers take, and on TCP a byte
relay of ours in front of pymodbus counts connections and drops them.
"""

import asyncio
import os
import struct
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import peer  # noqa: E402  pylint: disable=wrong-import-position
from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext  # noqa: E402
from pymodbus.framer.rtu_framer import ModbusRtuFramer  # noqa: E402
from pymodbus.server import StartAsyncSerialServer  # noqa: E402
from pymodbus.utilities import computeCRC  # noqa: E402

# peer.py takes these reply modes too from now on; the ones it has mean the same.
peer.MODES.update({"crc", "unit", "short", "count", "function", "noise", "drop"})


def WithCrc(body):
    return body + struct.pack(">H", computeCRC(body))


def Manipulated(response):
    """pymodbus's response as the RTU frame the current mode sends."""
    frame = WithCrc(struct.pack(">BB", response.unit_id, response.function_code) + response.encode())
    mode = peer.TakeMode()
    if mode in ("silent", "drop"):
        frame = b""
    elif mode == "crc":
        frame = frame[:-1] + bytes([frame[-1] ^ 0xFF])
    elif mode == "unit":
        frame = WithCrc(bytes([(frame[0] + 1) & 0xFF]) + frame[1:-2])
    elif mode == "short":
        frame = frame[:-1]
    elif mode == "count":
        frame = WithCrc(frame[:2] + bytes([(frame[2] + 1) & 0xFF]) + frame[3:-2])
    elif mode == "function":
        frame = WithCrc(frame[:1] + bytes([frame[1] ^ 0x40]) + frame[2:-2])
    elif mode == "noise":
        frame = b"\xff" + frame
    return frame, True  # sent as it is


async def Pipe(reader, writer, dropping):
    try:
        while True:
            data = await reader.read(256)
            if not data or (dropping and peer.Peer.mode == "drop"):
                break
            writer.write(data)
            await writer.drain()
    except ConnectionError:
        pass
    finally:
        writer.close()


def Relay(upstream):
    """One test connection, its bytes passed to pymodbus at `upstream` and back."""

    async def Serve(reader, writer):
        peer.Peer.connections += 1
        try:
            server_reader, server_writer = await asyncio.open_connection(*upstream)
        except OSError:
            writer.close()
            return
        await asyncio.gather(Pipe(reader, server_writer, True), Pipe(server_reader, writer, False))

    return Serve


async def Serve(args):
    blocks = lambda: ModbusSequentialDataBlock(0, [0] * peer.SIZE)
    slaves = {
        int(unit): peer.Store(di=blocks(), co=blocks(), hr=blocks(), ir=blocks(), zero_mode=True)
        for unit in args.units.split(",")
    }
    context = ModbusServerContext(slaves=slaves, single=False)
    common = dict(
        framer=ModbusRtuFramer,
        ignore_missing_slaves=True,
        response_manipulator=Manipulated,
    )
    if args.serial:
        server = await StartAsyncSerialServer(
            context, port=args.serial, baudrate=9600, defer_start=True, **common
        )
        await server.start()
        port = 0
    else:
        upstream = await peer.Upstream(context, **common)
        relay = await asyncio.start_server(Relay(upstream), args.host, args.port, reuse_address=True)
        port = relay.sockets[0].getsockname()[1]
    print("port", port, flush=True)
    threading.Thread(target=peer.Control, args=(context,), daemon=True).start()
    if args.serial:
        await server.serve_forever()
    else:
        await asyncio.Event().wait()


def main():
    peer.Run(Serve, "--serial")


if __name__ == "__main__":
    main()
