"""diodemo-modbus-demo --rtu, from the far end of its serial line: pymodbus's
own RTU client writes coils and holding registers on the device it prints
and reads them back as discrete inputs and input registers; Ctrl+C (SIGINT)
stops it.

    /usr/bin/python3 -I test_modbus_demo_rtu.py DEMO
"""

import logging
import os
import re
import select
import signal
import subprocess
import sys
import time

from pymodbus.client import ModbusSerialClient
from pymodbus.framer.rtu_framer import ModbusRtuFramer


def Fail(why):
    print("FAILED:", why)
    sys.exit(1)


def main():
    logging.getLogger("pymodbus").setLevel(logging.CRITICAL)
    demo = subprocess.Popen(
        [sys.executable, "-I", sys.argv[1], "--rtu", "--unit", "7"],
        stdout=subprocess.PIPE,
    )
    try:
        said, device = "", None
        until = time.monotonic() + 20
        while device is None and time.monotonic() < until:
            if select.select([demo.stdout], [], [], 0.1)[0]:
                said += os.read(demo.stdout.fileno(), 4096).decode()
                found = re.search(r"QEL_MODBUS=rtu:unit=7:9600:8N1:(/dev/\S+) ", said)
                device = found and found.group(1)
        if device is None:
            Fail(f"no device in {said!r}")

        client = ModbusSerialClient(port=device, framer=ModbusRtuFramer, baudrate=9600, timeout=2)
        if not client.connect():
            Fail(f"cannot open {device}")
        bits = [n % 3 == 0 for n in range(16)]
        cases = [
            ("coils 100-115 as discrete inputs", lambda: client.write_coils(100, bits, slave=7),
             lambda: client.read_discrete_inputs(100, 16, slave=7).bits[:16], bits),
            ("holding register 65535 as input register", lambda: client.write_register(65535, 0xBEEF, slave=7),
             lambda: client.read_input_registers(65535, 1, slave=7).registers, [0xBEEF]),
        ]
        for what, write, read, expected in cases:
            if write().isError():
                Fail(f"{what}: the write was refused")
            got = read()
            if got != expected:
                Fail(f"{what}: read {got}, wrote {expected}")
            print("ok:", what)
        client.close()

        demo.send_signal(signal.SIGINT)
        if demo.wait(10) != 0:
            Fail(f"Ctrl+C ended it with status {demo.returncode}")
        if "Stopped." not in demo.stdout.read().decode():
            Fail("it did not say it stopped")
        print("ok: Ctrl+C stops it")
    finally:
        if demo.poll() is None:
            os.kill(demo.pid, signal.SIGKILL)
            demo.wait()


if __name__ == "__main__":
    main()
