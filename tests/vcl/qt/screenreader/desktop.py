"""A private desktop for one test: on the X server and session bus that
tests/support/private-display --session-bus gives it, the accessibility bus,
started by the test and stopped by process id, so that suites running side
by side never meet."""

import os
import signal
import subprocess
import tempfile
import time

DEADLINE = 30.0  # seconds any one peer may take to come up or go away

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

def wait_until(condition, what, deadline=DEADLINE, step=None):
    """Polls `condition` until it holds; `step` runs between polls."""
    end = time.monotonic() + deadline
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        if step:
            step()
        else:
            time.sleep(0.02)


def _alive(pid):
    """Whether `pid` still runs; one that exited but is not yet reaped by its
    parent does not."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False
    return state not in ("Z", "X")


class Desktop:
    """Starts the peers on entry, stops every one of them by pid on exit."""

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="diodemo-desktop-")
        os.chmod(self.dir, 0o700)
        self.children = []  # Popen objects, stopped last-started first
        self.others = []  # pids of processes the accessibility stack started
        self.env = {
            "PATH": "/usr/bin:/bin",
            "HOME": self.dir,
            "XDG_RUNTIME_DIR": self.dir,
            "XDG_CONFIG_HOME": os.path.join(self.dir, "config"),
            "XDG_CACHE_HOME": os.path.join(self.dir, "cache"),
            "XDG_DATA_HOME": os.path.join(self.dir, "data"),
            "GSETTINGS_BACKEND": "memory",  # the bus launcher writes no settings
            "LC_ALL": "C.UTF-8",
        }
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "DISPLAY",
                     "DBUS_SESSION_BUS_ADDRESS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        if "DISPLAY" not in self.env or "DBUS_SESSION_BUS_ADDRESS" not in self.env:
            raise AssertionError("run under tests/support/private-display --session-bus")
        try:
            self._start_accessibility_bus()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for pid in reversed(self.others):
            self._stop_pid(pid)
        for child in reversed(self.children):
            self._stop_child(child)
        subprocess.run(["rm", "-rf", self.dir], check=False)
        return False

    def start(self, argv, **kwargs):
        """Starts a process of the test's on this desktop; stopped on exit."""
        child = subprocess.Popen(argv, env=kwargs.pop("env", self.env), **kwargs)
        self.children.append(child)
        return child

    def adopt(self, pid):
        """A process the stack started that the test must stop itself."""
        if pid not in self.others:
            self.others.append(pid)

    def _start_accessibility_bus(self):
        # As a desktop session does: the launcher owns org.a11y.Bus on the
        # session bus, says accessibility is on, and starts the bus itself.
        self.start([LAUNCHER, "--launch-immediately", "--a11y=1"], stderr=subprocess.DEVNULL)
        from gi.repository import Gio, GLib

        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                 Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.session = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"], flags, None, None)

        def call(bus, name, path, interface, method, args=None):
            return bus.call_sync(name, path, interface, method, args, None,
                                 Gio.DBusCallFlags.NONE, -1, None).unpack()[0]

        def has_owner(bus, name):
            return call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)))

        def pid_of(bus, name):
            return call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                        GLib.Variant("(s)", (name,)))

        wait_until(lambda: has_owner(self.session, "org.a11y.Bus"), "the bus launcher")
        address = call(self.session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress")
        self.env["AT_SPI_BUS_ADDRESS"] = address
        self.a11y = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self.adopt(pid_of(self.a11y, "org.freedesktop.DBus"))
        # The registry is started on demand by the accessibility bus.
        self.a11y.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "StartServiceByName",
                            GLib.Variant("(su)", ("org.a11y.atspi.Registry", 0)), None,
                            Gio.DBusCallFlags.NONE, -1, None)
        wait_until(lambda: has_owner(self.a11y, "org.a11y.atspi.Registry"), "the registry")
        self.adopt(pid_of(self.a11y, "org.a11y.atspi.Registry"))

    @staticmethod
    def _stop_child(child):
        if child.poll() is None:
            child.send_signal(signal.SIGTERM)
            try:
                child.wait(DEADLINE)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()

    @staticmethod
    def _stop_pid(pid):
        if not _alive(pid):
            return
        os.kill(pid, signal.SIGTERM)
        try:
            wait_until(lambda: not _alive(pid), f"process {pid} to stop")
        except AssertionError:
            os.kill(pid, signal.SIGKILL)
