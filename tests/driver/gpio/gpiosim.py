#!/usr/bin/python3
"""The chips of chip.py on a kernel's own simulator, gpio-sim, where there is
one (a developer's machine: modprobe gpio-sim, configfs at /sys/kernel/config,
run as root):

    gpiosim.py [--chip LABEL:LINES]... -- COMMAND ARG...

makes the same chips (LINES/2 outputs named DO0, ... and LINES/2 inputs named
DI0, ...; without any --chip, one 32-line chip labelled "diodemo-loopback"),
runs COMMAND with $GPIO_FIXTURE, answers chip.py's commands on it, and takes
the chips down at the end. Where gpio-sim is not there it says so in one line
and exits 77, which CTest counts as skipped.

The kernel keeps its own rules here; what it lacks is the plug: a simulated
line's level is its pull, set from outside. "plug" copies each output's level
to its input's pull, so a test asks for it before it reads what it sent. It has
no input-only lines, and counts no requests or calls ("models" says no).
"""

import fcntl
import os
import socket
import subprocess
import sys
import threading

from uapi import GET_LINEINFO, LineInfoV1, V1_INFO

CONFIGFS = '/sys/kernel/config/gpio-sim'


def write(path, text):
    with open(path, 'w') as file:
        file.write(text)


def read(path):
    with open(path) as file:
        return file.read().strip()


class SimChip:
    def __init__(self, number, label, lines):
        self.label, self.lines, self.half = label, lines, lines // 2
        self.config = '%s/diodemo-%d-%d' % (CONFIGFS, os.getpid(), number)
        os.mkdir(self.config)
        bank = self.config + '/bank0'
        os.mkdir(bank)
        write(bank + '/num_lines', str(lines))
        write(bank + '/label', label)
        for offset in range(lines):
            os.mkdir('%s/line%d' % (bank, offset))
            name = ('DO%d' % offset) if offset < self.half else ('DI%d' % (offset - self.half))
            write('%s/line%d/name' % (bank, offset), name)
        self.live(True)

    def live(self, on):
        write(self.config + '/live', '1' if on else '0')

    @property
    def name(self):
        return read(self.config + '/bank0/chip_name')

    def line(self, offset):
        return '/sys/devices/platform/%s/%s/sim_gpio%d' % (
            read(self.config + '/dev_name'), self.name, offset)

    def level(self, offset):
        return int(read(self.line(offset) + '/value'))

    def plug(self):
        for output in range(self.half):
            level = self.level(output)
            write(self.line(output + self.half) + '/pull', 'pull-up' if level else 'pull-down')

    def consumer(self, offset):
        info = LineInfoV1(line_offset=offset)
        with open('/dev/' + self.name, 'rb') as chip:
            fcntl.ioctl(chip, GET_LINEINFO, info)
        return info.consumer.decode() if info.flags & V1_INFO['used'] else ''

    def remove(self):
        self.live(False)
        bank = self.config + '/bank0'
        for offset in range(self.lines):
            os.rmdir('%s/line%d' % (bank, offset))
        os.rmdir(bank)
        os.rmdir(self.config)


def command(chips, line):
    words = line.split()
    if words == ['plug']:
        for chip in chips:
            chip.plug()
        return 'ok'
    if len(words) == 2 and words[0] == 'models':
        return 'ok no'
    try:
        chip = chips[int(words[1])]
        if words[0] == 'vanish' and len(words) == 2:
            chip.live(False)
        elif words[0] == 'restore' and len(words) == 2:
            chip.live(True)
        elif words[0] == 'group' and len(words) == 3:
            os.chown('/dev/' + chip.name, 0, int(words[2]))
            os.chmod('/dev/' + chip.name, 0o660)
        elif words[0] == 'levels' and len(words) == 2:
            return 'ok ' + ''.join(str(chip.level(offset)) for offset in range(chip.lines))
        elif words[0] == 'consumer' and len(words) == 3:
            return 'ok ' + chip.consumer(int(words[2]))
        elif words[0] == 'name' and len(words) == 2:
            return 'ok ' + chip.name
        else:
            return 'error not on gpio-sim: ' + line
    except (IndexError, ValueError, OSError) as error:
        return 'error %s' % error
    return 'ok'


def serve(chips, ours):
    received = b''
    while True:
        data = ours.recv(4096)
        if not data:
            return
        received += data
        while b'\n' in received:
            line, _, received = received.partition(b'\n')
            ours.sendall(command(chips, line.decode()).encode() + b'\n')


def main(argv):
    specs = []
    while argv and argv[0] != '--':
        if argv[0] == '--chip' and len(argv) > 1:
            label, _, lines = argv[1].rpartition(':')
            specs.append((label, int(lines)))
            argv = argv[2:]
        else:
            sys.exit('gpiosim.py: unknown option ' + argv[0])
    if len(argv) < 2:
        sys.exit(__doc__)
    if not os.path.isdir(CONFIGFS) or os.geteuid() != 0:
        print('SKIPPED: no gpio-sim here (as root: modprobe gpio-sim, configfs at '
              '/sys/kernel/config)')
        return 77
    chips = []
    try:
        for number, (label, lines) in enumerate(specs or [('diodemo-loopback', 32)]):
            chips.append(SimChip(number, label, lines))
        ours, theirs = socket.socketpair()
        environment = dict(os.environ, GPIO_FIXTURE=str(theirs.fileno()))
        child = subprocess.Popen(argv[1:], env=environment, pass_fds=[theirs.fileno()])
        theirs.close()
        threading.Thread(target=serve, args=(chips, ours), daemon=True).start()
        status = child.wait()
        return status if status >= 0 else 128 - status
    finally:
        for chip in chips:
            chip.remove()


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
