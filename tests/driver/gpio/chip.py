#!/usr/bin/python3
"""GPIO chips with a loopback plug, for a kernel that has no GPIO: umockdev
provides each chip's sysfs entries and /dev/gpiochipN, this answers the chip's
ioctls in both versions of the kernel's uAPI, and shim.c (preloaded before
umockdev) gives each line request a descriptor of its own.

    chip.py --shim SHIM.so [--chip LABEL:LINES]... -- COMMAND ARG...

runs COMMAND in the testbed and exits with its status. Each --chip adds the
next chip (gpiochip0, gpiochip1, ...); without any, one 32-line chip labelled
"diodemo-loopback". A chip of N lines has N/2 outputs, lines 0 to N/2-1, named
DO0, DO1, ..., and N/2 inputs, lines N/2 to N-1, named DI0, DI1, ...; the plug
wires output k to input k.

The kernel's rules that a program sees are kept: a line is held by one
request at a time (EBUSY for the next), an input cannot be driven (EIO when
asked for as an output, EPERM when set), a released output no longer drives
its input, and a chip that is gone answers ENODEV. An input reads what its
output drives: push-pull drives both levels, open-drain only low, open-source
only high; an input no output drives reads its bias (pull-up high, otherwise
low). Active-low inverts a line's value both ways. Edge events and a change of
a request's configuration are not modelled (ENOTTY).

The command controls and watches the testbed through the socket whose
descriptor is in $GPIO_FIXTURE, one line a command, each answered with "ok"
(followed by a blank and the answer, for a question) or "error WHY":
    levels N           chip N's lines' levels, a 0 or 1 for each, line 0's
                       first: what a meter on the card's pins would show
    consumer N OFFSET  the consumer name of whoever holds that line ("" for
                       no one)
    requests N         how many line requests chip N has been asked for
    calls N            how many reads and writes of values chip N has had
    name N             chip N's name (gpiochipN)
    plug               nothing: the plug here is wired (gpiosim.py copies
                       outputs to inputs when asked)
    models RULE        yes: this chip has input-only lines (input-only) and
                       counts requests and calls (counts); gpio-sim has neither
    vanish N           chip N is removed: its node and sysfs entries go, its
                       open descriptors answer ENODEV
    restore N          chip N is back, every line released
    group N GID        chip N's node belongs to group GID, mode 0660, and the
                       testbed is open to other users (who cannot open it)
"""

import ctypes
import errno
import os
import socket
import subprocess
import sys

import gi

gi.require_version('UMockdev', '1.0')
from gi.repository import GLib, UMockdev  # noqa: E402


from uapi import (BIND, GET_CHIPINFO, GET_LINEHANDLE, GET_LINEINFO,  # noqa: E402
                  HANDLE_GET_VALUES, HANDLE_SET_VALUES, RELEASE, V1_INFO, V1_REQUEST, V2,
                  V2_ATTR_FLAGS, V2_ATTR_VALUES, V2_GET_LINE, V2_GET_LINEINFO, V2_GET_VALUES,
                  V2_SET_VALUES, ChipInfo, HandleData, HandleRequest, LineInfoV1, LineInfoV2,
                  LineRequestV2, LineValues)


def names(bits, table):
    return {name for name, bit in table.items() if bits & bit}


def bits(flags, table):
    return sum(table[name] for name in flags if name in table)


class Refused(Exception):
    def __init__(self, code):
        super().__init__(os.strerror(code))
        self.code = code


def check_flags(flags):
    """The kernel's checks of one line's request flags."""
    if 'edge_rising' in flags or 'edge_falling' in flags:
        raise Refused(errno.ENOTTY)  # events are not modelled
    if {'input', 'output'} <= flags or {'open_drain', 'open_source'} <= flags:
        raise Refused(errno.EINVAL)
    if ('open_drain' in flags or 'open_source' in flags) and 'output' not in flags:
        raise Refused(errno.EINVAL)
    if len(flags & {'pull_up', 'pull_down', 'bias_disabled'}) > 1:
        raise Refused(errno.EINVAL)
    if flags & {'pull_up', 'pull_down', 'bias_disabled'} and not flags & {'input', 'output'}:
        raise Refused(errno.EINVAL)


class Request:
    """One line request: its lines in order, each line's flags, and the value
    each output is set to (logical, before active-low)."""

    def __init__(self, chip, offsets, flags, values, consumer):
        self.chip, self.offsets, self.flags, self.consumer = chip, offsets, flags, consumer
        self.values = values

    def get(self, index):
        offset, flags = self.offsets[index], self.flags[index]
        level = (self.chip.driven(offset) if 'output' in flags else self.chip.level(offset))
        return level ^ ('active_low' in flags)

    def set(self, index, value):
        if 'output' not in self.flags[index]:
            raise Refused(errno.EPERM)
        self.values[index] = value


class Chip:
    def __init__(self, number, label, lines):
        self.number, self.label, self.lines = number, label, lines
        self.name = 'gpiochip%d' % number
        self.node = '/dev/' + self.name
        self.half = lines // 2
        self.held = {}  # offset: (request, index in it)
        self.present = False
        self.attached = False
        self.requests = 0  # asked for, granted or not
        self.calls = 0  # the values read or written, by any request

    def line_name(self, offset):
        return ('DO%d' % offset) if offset < self.half else ('DI%d' % (offset - self.half))

    def driven(self, offset):
        """What the output at `offset` drives: 0, 1, or None for nothing."""
        held = self.held.get(offset)
        if held is None:
            return None
        request, index = held
        flags = request.flags[index]
        if 'output' not in flags:
            return None
        level = request.values[index] ^ ('active_low' in flags)
        if ('open_drain' in flags and level) or ('open_source' in flags and not level):
            return None
        return level

    def level(self, offset):
        """The level of a line: that of the wire between output k and input
        k, driven by the output or else pulled by the input's bias."""
        output = offset % self.half
        driven = self.driven(output)
        if driven is not None:
            return driven
        held = self.held.get(output + self.half)
        return int(held is not None and 'pull_up' in held[0].flags[held[1]])

    def info(self, offset):
        """(name, consumer, flags) of a line, as the kernel reports it."""
        held = self.held.get(offset)
        if held is None:
            return self.line_name(offset), '', {'input'}
        request, index = held
        flags = set(request.flags[index]) | {'used'}
        if 'output' not in flags:
            flags.add('input')
        return self.line_name(offset), request.consumer, flags

    def request(self, offsets, flags, values, consumer):
        self.requests += 1
        if not 0 < len(offsets) <= 64:
            raise Refused(errno.EINVAL)
        for offset, line_flags in zip(offsets, flags):
            if offset >= self.lines:
                raise Refused(errno.EINVAL)
            check_flags(line_flags)
            if offset >= self.half and 'output' in line_flags:
                raise Refused(errno.EIO)  # the card cannot drive an input
        if len(set(offsets)) != len(offsets) or any(o in self.held for o in offsets):
            raise Refused(errno.EBUSY)
        request = Request(self, list(offsets), flags, values, consumer or '?')
        for index, offset in enumerate(offsets):
            self.held[offset] = (request, index)
        return request

    def release(self, request):
        for offset in request.offsets:
            if self.held.get(offset, (None,))[0] is request:
                del self.held[offset]


def c_text(raw):
    return raw.decode(errors='replace')


class Handler(UMockdev.IoctlBase):
    """Answers one chip's ioctls: the chip's own on its node's clients, the
    line request's on the clients shim.c binds to one."""

    def __init__(self, chip, pending):
        super().__init__()
        self.chip = chip
        self.pending = pending  # token: request, shared by every chip
        self.bound = {}  # client: its request
        # A client of a chip that has gone stays dead when the chip is back,
        # as a descriptor of a kernel's chip does.
        self.generation = 0
        self.born = {}  # client: the generation it connected in
        self.connect('client-connected', self.connected)
        self.connect('client-vanished', self.vanished)

    def connected(self, _handler, client):
        self.born[client] = self.generation

    def vanished(self, _handler, client):
        self.born.pop(client, None)
        request = self.bound.pop(client, None)
        if request is not None:
            request.chip.release(request)

    def do_handle_ioctl(self, client):
        try:
            if not self.chip.present or self.born.get(client, self.generation) != self.generation:
                raise Refused(errno.ENODEV)
            result = self.answer(client, client.get_request(), client.get_arg())
            client.complete(result, 0)
        except Refused as refused:
            client.complete(-1, refused.code)
        return True

    def read(self, arg, structure):
        data = arg.resolve(0, ctypes.sizeof(structure))
        return data, structure.from_buffer_copy(bytes(data.retrieve()))

    @staticmethod
    def write(data, value):
        data.update(0, bytes(value))

    def answer(self, client, number, arg):
        request = self.bound.get(client)
        if number == BIND:
            data = arg.resolve(0, 4)
            token = int.from_bytes(bytes(data.retrieve()), 'little')
            if request is not None or token not in self.pending:
                raise Refused(errno.EINVAL)
            self.bound[client] = self.pending.pop(token)
            return 0
        if request is not None and number == RELEASE:
            request.chip.release(request)
            return 0
        if request is not None:
            return self.answer_request(request, number, arg)
        chip = self.chip
        if number == GET_CHIPINFO:
            data, info = self.read(arg, ChipInfo)
            info.name, info.label, info.lines = chip.name.encode(), chip.label.encode(), chip.lines
            self.write(data, info)
        elif number in (GET_LINEINFO, V2_GET_LINEINFO):
            v2 = number == V2_GET_LINEINFO
            data, info = self.read(arg, LineInfoV2 if v2 else LineInfoV1)
            offset = info.offset if v2 else info.line_offset
            if offset >= chip.lines:
                raise Refused(errno.EINVAL)
            name, consumer, flags = chip.info(offset)
            info.name, info.consumer = name.encode(), consumer.encode()[:31]
            info.flags = bits(flags, V2 if v2 else V1_INFO)
            self.write(data, info)
        elif number == GET_LINEHANDLE:
            data, asked = self.read(arg, HandleRequest)
            flags = names(asked.flags, V1_REQUEST)
            count = asked.lines
            offsets = list(asked.lineoffsets)[:count] if count <= 64 else []
            values = [int(bool(v)) for v in list(asked.default_values)[:count]]
            made = chip.request(offsets, [set(flags)] * count, values,
                                c_text(asked.consumer_label))
            asked.fd = self.token(made)
            self.write(data, asked)
        elif number == V2_GET_LINE:
            data, asked = self.read(arg, LineRequestV2)
            count = asked.num_lines
            offsets = list(asked.offsets)[:count] if count <= 64 else []
            config = asked.config
            flags = [names(config.flags, V2) for _ in offsets]
            values = [0] * len(offsets)
            if config.num_attrs > 10:
                raise Refused(errno.EINVAL)
            for attribute in list(config.attrs)[:config.num_attrs]:
                for index in range(len(offsets)):
                    if not attribute.mask & (1 << index):
                        continue
                    if attribute.attr.id == V2_ATTR_FLAGS:
                        flags[index] = names(attribute.attr.value, V2)
                    elif attribute.attr.id == V2_ATTR_VALUES:
                        values[index] = (attribute.attr.value >> index) & 1
            made = chip.request(offsets, flags, values, c_text(asked.consumer))
            asked.fd = self.token(made)
            self.write(data, asked)
        else:
            raise Refused(errno.ENOTTY)
        return 0

    def token(self, request):
        token = 1
        while token in self.pending:
            token += 1
        self.pending[token] = request
        return token

    def answer_request(self, request, number, arg):
        count = len(request.offsets)
        request.chip.calls += 1
        if number == HANDLE_GET_VALUES:
            data, values = self.read(arg, HandleData)
            for index in range(count):
                values.values[index] = request.get(index)
            self.write(data, values)
        elif number == HANDLE_SET_VALUES:
            data, values = self.read(arg, HandleData)
            if any('output' not in flags for flags in request.flags):
                raise Refused(errno.EPERM)
            for index in range(count):
                request.set(index, int(bool(values.values[index])))
        elif number in (V2_GET_VALUES, V2_SET_VALUES):
            data, values = self.read(arg, LineValues)
            chosen = [index for index in range(count) if values.mask & (1 << index)]
            if not chosen:
                raise Refused(errno.EINVAL)
            if number == V2_GET_VALUES:
                values.bits = sum(request.get(index) << index for index in chosen)
                self.write(data, values)
            else:
                if any('output' not in request.flags[index] for index in chosen):
                    raise Refused(errno.EPERM)
                for index in chosen:
                    request.set(index, (values.bits >> index) & 1)
        else:
            raise Refused(errno.ENOTTY)
        return 0


class Testbed:
    def __init__(self, chips):
        self.testbed = UMockdev.Testbed.new()
        self.root = self.testbed.get_root_dir()
        self.pending = {}
        self.chips = [Chip(number, label, lines) for number, (label, lines) in enumerate(chips)]
        self.handlers = [Handler(chip, self.pending) for chip in self.chips]
        self.sysfs = {}
        for chip in self.chips:
            self.add(chip)

    def add(self, chip):
        number = str(chip.number)
        self.sysfs[chip.number] = self.testbed.add_device(
            'gpio', chip.name, None, ['dev', '254:%s\n' % number, 'label', chip.label + '\n',
                                      'ngpio', '%d\n' % chip.lines, 'base', '0\n'],
            ['DEVNAME', chip.node, 'MAJOR', '254', 'MINOR', number])
        # umockdev makes the node known (dev/.node) but leaves no file for a
        # listing of /dev to find, nor one for open() to check the mode of.
        open(self.root + chip.node, 'w').close()
        os.chmod(self.root + chip.node, 0o666)
        if not chip.attached:
            self.testbed.attach_ioctl(chip.node, self.handlers[chip.number])
            chip.attached = True
        chip.present = True

    def vanish(self, chip):
        # The handler stays attached, answering ENODEV, as the kernel answers
        # the descriptors still open on a chip that has gone.
        chip.present = False
        self.handlers[chip.number].generation += 1
        self.testbed.remove_device(self.sysfs.pop(chip.number))
        if os.path.exists(self.root + chip.node):
            os.unlink(self.root + chip.node)

    def restore(self, chip):
        chip.held.clear()
        self.add(chip)

    def group(self, chip, gid):
        os.chown(self.root + chip.node, 0, gid)
        os.chmod(self.root + chip.node, 0o660)
        # Another user must reach the node to be refused by its mode, and
        # reach the handler's sockets once it is let in.
        for folder, _dirs, files in os.walk(self.root):
            os.chmod(folder, 0o755)
            for name in files:
                path = os.path.join(folder, name)
                if not os.path.islink(path) and path.startswith(self.root + '/ioctl'):
                    os.chmod(path, 0o777)

    def command(self, line):
        words = line.split()
        if words == ['plug']:
            return 'ok'
        if len(words) == 2 and words[0] == 'models':
            return 'ok yes' if words[1] in ('input-only', 'counts') else 'ok no'
        try:
            chip = self.chips[int(words[1])]
            if words[0] == 'vanish' and len(words) == 2:
                self.vanish(chip)
            elif words[0] == 'restore' and len(words) == 2:
                self.restore(chip)
            elif words[0] == 'group' and len(words) == 3:
                self.group(chip, int(words[2]))
            elif words[0] == 'levels' and len(words) == 2:
                return 'ok ' + ''.join(str(chip.level(offset)) for offset in range(chip.lines))
            elif words[0] == 'consumer' and len(words) == 3:
                held = chip.held.get(int(words[2]))
                return 'ok ' + (held[0].consumer if held else '')
            elif words[0] == 'requests' and len(words) == 2:
                return 'ok %d' % chip.requests
            elif words[0] == 'calls' and len(words) == 2:
                return 'ok %d' % chip.calls
            elif words[0] == 'name' and len(words) == 2:
                return 'ok ' + chip.name
            else:
                return 'error unknown command'
        except (IndexError, ValueError, OSError, GLib.Error) as error:
            return 'error %s' % error
        return 'ok'


def main(argv):
    shim, chips = None, []
    while argv and argv[0] != '--':
        option, value, argv = argv[0], argv[1] if len(argv) > 1 else '', argv[2:]
        if option == '--shim':
            shim = os.path.abspath(value)
        elif option == '--chip':
            label, _, lines = value.rpartition(':')
            chips.append((label, int(lines)))
        else:
            sys.exit('chip.py: unknown option ' + option)
    command = argv[1:]
    if shim is None or not command:
        sys.exit(__doc__)
    testbed = Testbed(chips or [('diodemo-loopback', 32)])

    ours, theirs = socket.socketpair()
    environment = dict(os.environ, UMOCKDEV_DIR=testbed.root, GPIO_FIXTURE=str(theirs.fileno()),
                       LD_PRELOAD=shim + ' libumockdev-preload.so.0')
    child = subprocess.Popen(command, env=environment, pass_fds=[theirs.fileno()])
    theirs.close()

    loop = GLib.MainLoop()
    status = []
    received = bytearray()

    def on_command(_channel, condition):
        data = ours.recv(4096) if condition & GLib.IO_IN else b''
        if not data:
            return False
        received.extend(data)
        while b'\n' in received:
            line, _, rest = bytes(received).partition(b'\n')
            received[:] = rest
            ours.sendall(testbed.command(line.decode()).encode() + b'\n')
        return True

    def on_exit(_pid, code):
        status.append(os.waitstatus_to_exitcode(code) if code >= 0 else 1)
        loop.quit()

    GLib.io_add_watch(GLib.IOChannel.unix_new(ours.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, on_command)
    GLib.child_watch_add(GLib.PRIORITY_DEFAULT, child.pid, on_exit)
    loop.run()
    return max(status[0], 0) if status[0] >= 0 else 128 - status[0]


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
