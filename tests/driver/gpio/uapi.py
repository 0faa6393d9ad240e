"""The kernel's GPIO uAPI (<linux/gpio.h>), both versions: the structures,
ioctl numbers and flags that chip.py answers with and gpiosim.py asks with."""

import ctypes


class ChipInfo(ctypes.Structure):
    _fields_ = [('name', ctypes.c_char * 32), ('label', ctypes.c_char * 32),
                ('lines', ctypes.c_uint32)]


class LineInfoV1(ctypes.Structure):
    _fields_ = [('line_offset', ctypes.c_uint32), ('flags', ctypes.c_uint32),
                ('name', ctypes.c_char * 32), ('consumer', ctypes.c_char * 32)]


class HandleRequest(ctypes.Structure):
    _fields_ = [('lineoffsets', ctypes.c_uint32 * 64), ('flags', ctypes.c_uint32),
                ('default_values', ctypes.c_uint8 * 64), ('consumer_label', ctypes.c_char * 32),
                ('lines', ctypes.c_uint32), ('fd', ctypes.c_int)]


class HandleData(ctypes.Structure):
    _fields_ = [('values', ctypes.c_uint8 * 64)]


class Attribute(ctypes.Structure):
    _fields_ = [('id', ctypes.c_uint32), ('padding', ctypes.c_uint32), ('value', ctypes.c_uint64)]


class ConfigAttribute(ctypes.Structure):
    _fields_ = [('attr', Attribute), ('mask', ctypes.c_uint64)]


class LineConfig(ctypes.Structure):
    _fields_ = [('flags', ctypes.c_uint64), ('num_attrs', ctypes.c_uint32),
                ('padding', ctypes.c_uint32 * 5), ('attrs', ConfigAttribute * 10)]


class LineRequestV2(ctypes.Structure):
    _fields_ = [('offsets', ctypes.c_uint32 * 64), ('consumer', ctypes.c_char * 32),
                ('config', LineConfig), ('num_lines', ctypes.c_uint32),
                ('event_buffer_size', ctypes.c_uint32), ('padding', ctypes.c_uint32 * 5),
                ('fd', ctypes.c_int32)]


class LineInfoV2(ctypes.Structure):
    _fields_ = [('name', ctypes.c_char * 32), ('consumer', ctypes.c_char * 32),
                ('offset', ctypes.c_uint32), ('num_attrs', ctypes.c_uint32),
                ('flags', ctypes.c_uint64), ('attrs', Attribute * 10),
                ('padding', ctypes.c_uint32 * 4)]


class LineValues(ctypes.Structure):
    _fields_ = [('bits', ctypes.c_uint64), ('mask', ctypes.c_uint64)]


def _ioc(direction, nr, structure):
    size = structure if isinstance(structure, int) else ctypes.sizeof(structure)
    return (direction << 30) | (size << 16) | (0xB4 << 8) | nr


R, W, RW = 2, 1, 3
GET_CHIPINFO = _ioc(R, 0x01, ChipInfo)
GET_LINEINFO = _ioc(RW, 0x02, LineInfoV1)
GET_LINEHANDLE = _ioc(RW, 0x03, HandleRequest)
HANDLE_GET_VALUES = _ioc(RW, 0x08, HandleData)
HANDLE_SET_VALUES = _ioc(RW, 0x09, HandleData)
V2_GET_LINEINFO = _ioc(RW, 0x05, LineInfoV2)
V2_GET_LINE = _ioc(RW, 0x07, LineRequestV2)
V2_GET_VALUES = _ioc(RW, 0x0E, LineValues)
V2_SET_VALUES = _ioc(RW, 0x0F, LineValues)
BIND = _ioc(W, 0xF0, 4)  # shim.c's FIXTURE_BIND_IOCTL
RELEASE = _ioc(0, 0xF1, 0)  # and its FIXTURE_RELEASE_IOCTL

# The line flags of both versions, as one set of names.
V1_REQUEST = {'input': 1 << 0, 'output': 1 << 1, 'active_low': 1 << 2, 'open_drain': 1 << 3,
              'open_source': 1 << 4, 'pull_up': 1 << 5, 'pull_down': 1 << 6,
              'bias_disabled': 1 << 7}
V1_INFO = {'used': 1 << 0, 'output': 1 << 1, 'active_low': 1 << 2, 'open_drain': 1 << 3,
           'open_source': 1 << 4, 'pull_up': 1 << 5, 'pull_down': 1 << 6,
           'bias_disabled': 1 << 7}
V2 = {'used': 1 << 0, 'active_low': 1 << 1, 'input': 1 << 2, 'output': 1 << 3,
      'edge_rising': 1 << 4, 'edge_falling': 1 << 5, 'open_drain': 1 << 6,
      'open_source': 1 << 7, 'pull_up': 1 << 8, 'pull_down': 1 << 9, 'bias_disabled': 1 << 10}
V2_ATTR_FLAGS, V2_ATTR_VALUES, V2_ATTR_DEBOUNCE = 1, 2, 3
