"""What a Windows file says of itself, read here from its resources (icoutils'
wrestool) and, for a shortcut, from its bytes: the version resource's
strings, the icon's sizes, the manifest, a .lnk's target."""
import struct
import subprocess

VERSION, GROUP_ICON, MANIFEST = 16, 14, 24


def resource(path, kind):
    """The first resource of the kind, raw; b"" when there is none."""
    return subprocess.run(["wrestool", "-x", "--raw", f"--type={kind}", path],
                          capture_output=True, check=True, timeout=60).stdout


def version_strings(path):
    """The StringFileInfo values of the file's version resource."""
    data = resource(path, VERSION)
    strings = {}

    def walk(offset, end, depth):
        while offset + 6 <= end:
            length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
            if length == 0:
                return
            key_end = offset + 6
            while data[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = data[offset + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            if depth == 3 and is_text:
                strings[key] = data[value:value + 2 * value_length].decode(
                    "utf-16-le").rstrip("\0")
            elif depth < 3:
                children = value + (value_length if not is_text else 2 * value_length)
                walk((children + 3) & ~3, offset + length, depth + 1)
            offset = (offset + length + 3) & ~3

    if data:
        # VS_VERSIONINFO, its fixed part, then StringFileInfo, its tables, strings.
        length, value_length, _ = struct.unpack_from("<HHH", data, 0)
        children = (6 + len("VS_VERSION_INFO\0") * 2 + 3) & ~3
        walk((children + value_length + 3) & ~3, length, 1)
    return strings


def icon_sizes(path):
    """The sizes of the file's first icon, in pixels (256 stored as 0)."""
    data = resource(path, GROUP_ICON)
    if len(data) < 6:
        return []
    count = struct.unpack_from("<H", data, 4)[0]
    return sorted(data[6 + 14 * i] or 256 for i in range(count))


def manifest(path):
    return resource(path, MANIFEST).decode("utf-8", errors="replace")


def shortcut(path):
    """A .lnk's target, working folder and icon, as Windows paths."""
    with open(path, "rb") as lnk:
        data = lnk.read()
    flags = struct.unpack_from("<I", data, 20)[0]
    offset = 76
    if flags & 0x1:  # the target's ID list
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    target = ""
    if flags & 0x2:  # LinkInfo: the local path, as text of the ANSI code page
        size, header, _, _, local = struct.unpack_from("<IIIII", data, offset)
        if header >= 0x24:
            start = offset + struct.unpack_from("<I", data, offset + 28)[0]
            end = start
            while data[end:end + 2] != b"\0\0":
                end += 2
            target = data[start:end].decode("utf-16-le")
        else:
            start = offset + local
            target = data[start:data.index(b"\0", start)].decode("latin-1")
        offset += size
    strings = {}
    unicode = flags & 0x80
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, offset)[0]
            width = 2 if unicode else 1
            text = data[offset + 2:offset + 2 + width * count]
            strings[name] = text.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            offset += 2 + width * count
    return {"target": target, "folder": strings.get("folder", ""),
            "arguments": strings.get("arguments", ""), "icon": strings.get("icon", "")}
