"""The installer and the uninstaller under Wine, silently, end to end, each
case leaving drive C: and the uninstall keys as it found them:

- the zip: the same files, the GCC runtime's licence among them;
- a fresh install: exactly its files (the GCC runtime's licence among them),
  the Start menu entries and the uninstall entry starting the right programs,
  the version resources and the icon, `--version` naming the loaded QEL.DLL;
  the uninstall the entry names leaves nothing;
- a stand-in board QEL.DLL survives a reinstall, an upgrade from the previous
  package and the uninstall, byte for byte, and the installed program calls it;
- a running diodemo, or qel, makes the install and the uninstall refuse,
  exit 2 and change nothing;
- the per-user install: its own folder and HKCU entry, nothing for every user,
  and a setup that asks no administrator of a user who is none;
- the user's settings file and the library's log stay through an uninstall
  of either kind.

    test_installer.py SETUP.EXE PREVIOUS_SETUP.EXE BOARD_QEL.DLL VERSION
"""
import filecmp
import os
import shutil
import subprocess
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "app", "win32"))
sys.path.insert(0, HERE)
import pe  # noqa: E402
import window  # noqa: E402

PREFIX = os.environ["WINEPREFIX"]
DRIVE_C = os.path.join(PREFIX, "drive_c")
KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\diodemo"
EXIT = (392, 184, 57, 57)  # Button2, in client points
REFUSED = 2  # a silent run's status when diodemo runs

# What an install puts in its folder, and in the Start menu folder.
FILES = ["diodemo.exe", "qel.exe", "QEL.DLL", "README.txt", "BOARD-DRIVER.txt", "uninstall.exe",
         r"simulator\diodemo.exe", r"simulator\QEL.DLL", r"licences\diodemo.txt",
         r"licences\gcc-runtime.txt", r"licences\mingw-w64-runtime.txt"]
SHORTCUTS = {"diodemo.lnk": "diodemo.exe",
             "diodemo (simulated boards).lnk": r"simulator\diodemo.exe"}
IDENTITY = ("FileVersion", "ProductVersion", "ProductName", "CompanyName", "FileDescription",
            "LegalCopyright")


def unix(path):
    """The file under the prefix that a C:\\ path names."""
    assert path[:3].upper() == "C:\\", path
    return os.path.join(DRIVE_C, *path[3:].split("\\"))


def windows_folder(variable):
    out = subprocess.run(["wine", "cmd", "/c", "echo", f"%{variable}%"], capture_output=True,
                         text=True, timeout=120).stdout
    return out.strip().splitlines()[-1].strip()


def run_in_place(uninstaller, folder, *arguments):
    """The uninstaller run in its folder (_?=), so that its status is its own.
    NSIS takes _?= only unquoted, blanks and all, which a command line
    given as a list never is: a batch file says it as written."""
    batch = os.path.join(DRIVE_C, "windows", "temp", "uninstall-in-place.bat")
    with open(batch, "w", newline="\r\n") as text:
        text.write(f'@"{uninstaller}" {" ".join(arguments)} _?={folder}\nexit /b %ERRORLEVEL%\n')
    try:
        return run("cmd", "/c", r"C:\windows\temp\uninstall-in-place.bat")
    finally:
        os.remove(batch)


def files():
    """Every file of drive C:, less what Wine itself rewrites as it runs."""
    found = set()
    for root, _, names in os.walk(DRIVE_C):
        if "temp" in root.lower().split(os.sep):
            continue
        found.update(os.path.join(root, name) for name in names)
    return found


def registry(hive, name=None):
    """The uninstall key's values in HKLM or HKCU; None when there is no key."""
    done = subprocess.run(["wine", "reg", "query", f"{hive}\\{KEY}"], capture_output=True,
                          text=True, timeout=120)
    if done.returncode != 0:
        return None
    values = {}
    for line in done.stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def wait_for(done, what, timeout=300):
    deadline = time.monotonic() + timeout
    while not done():
        if time.monotonic() > deadline:
            raise TimeoutError(what)
        time.sleep(0.2)


def running():
    """The programs running in this prefix other than Wine's own."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as text:
                if f"WINEPREFIX={PREFIX}".encode() not in text.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as text:
                program = text.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        if program.lower().endswith(".exe") and "\\windows\\system32\\" not in program.lower():
            found.append(program)
    return sorted(found)


def run(*command):
    return subprocess.run(["wine", *command], capture_output=True, text=True,
                          timeout=300).returncode


def split_command(line):
    """A registry command line's program and arguments."""
    if line.startswith('"'):
        program, _, rest = line[1:].partition('"')
        return program, rest.split()
    program, *rest = line.split()
    return program, rest


class Install:
    """Where one mode installs, and how its uninstaller is run."""

    def __init__(self, hive, folder, menu):
        self.hive, self.folder, self.menu = hive, folder, menu

    def path(self, name):
        return os.path.join(unix(self.folder), *name.split("\\"))

    def uninstall(self):
        """The uninstall the entry names, as installed programs run it; it
        hands its work to a copy of itself and returns at once."""
        program, arguments = split_command(registry(self.hive)["QuietUninstallString"])
        assert run(program, *arguments) == 0
        try:
            wait_for(lambda: not os.path.exists(unix(program)) and registry(self.hive) is None,
                     "the uninstall")
        except TimeoutError:
            folder = unix(self.folder)
            left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
            raise TimeoutError(f"the uninstall: left {left}, the entry "
                               f"{'kept' if registry(self.hive) else 'gone'}, "
                               f"running {running()}") from None


class Case:
    def __init__(self, setup, previous, board, version):
        self.setup, self.previous, self.board, self.version = setup, previous, board, version
        self.failures = []
        self.all_users = Install("HKLM", windows_folder("ProgramFiles") + r"\diodemo",
                                 windows_folder("ProgramData") +
                                 r"\Microsoft\Windows\Start Menu\Programs\diodemo")
        self.per_user = Install("HKCU", windows_folder("LOCALAPPDATA") + r"\Programs\diodemo",
                                windows_folder("APPDATA") +
                                r"\Microsoft\Windows\Start Menu\Programs\diodemo")

    def check(self, what, got, expected):
        if got != expected:
            self.failures.append(f"{what}: {got!r}, expected {expected!r}")

    def install(self, setup, *arguments, into=None):
        into = into or self.all_users
        status = run(setup, "/S", *arguments)
        self.check(f"{os.path.basename(setup)} {' '.join(arguments)}: its status", status, 0)
        return into

    def left_as_found(self, before, what):
        self.check(f"{what}: what is left on drive C:", sorted(files() - before), [])
        self.check(f"{what}: the uninstall keys", (registry("HKLM"), registry("HKCU")),
                   (None, None))

    def version_of(self, exe):
        done = subprocess.run(["wine", unix(exe), "--version"], capture_output=True, text=True,
                              timeout=120)
        return done.stdout

    def fresh(self):
        before = files()
        install = self.install(self.setup)
        made = sorted(os.path.relpath(path, unix(install.folder)).replace(os.sep, "\\")
                      for path in files() - before if path.startswith(unix(install.folder)))
        self.check("the installed files", made, sorted(FILES))
        with open(install.path(r"licences\gcc-runtime.txt"), errors="replace") as text:
            self.check("the GCC runtime's licence has its exception",
                       "GCC RUNTIME LIBRARY EXCEPTION" in text.read().upper(), True)
        for name, target in SHORTCUTS.items():
            link = pe.shortcut(os.path.join(unix(install.menu), name))
            self.check(f"{name} starts", link["target"].lower(),
                       f"{install.folder}\\{target}".lower())
            self.check(f"{name} shows the icon of", link["icon"].lower(),
                       f"{install.folder}\\{target}".lower())
            self.check(f"{name} starts it in", link["folder"].lower(), install.folder.lower())
        entry = registry("HKLM")
        program, arguments = split_command(entry["UninstallString"])
        self.check("the uninstall entry starts", program.lower(),
                   f"{install.folder}\\uninstall.exe".lower())
        self.check("the uninstall entry's icon", entry["DisplayIcon"].lower(),
                   f"{install.folder}\\diodemo.exe,0".lower())
        self.check("the uninstall entry's version", entry["DisplayVersion"], self.version)
        size_kib = sum(os.path.getsize(install.path(name)) for name in FILES) // 1024
        estimated = int(entry["EstimatedSize"], 16)
        self.check(f"the estimated size ({estimated} KiB) is the files' ({size_kib} KiB)",
                   abs(estimated - size_kib) <= len(FILES), True)

        for name, expected in (("diodemo.exe", "diodemo"), ("QEL.DLL", "diodemo-simulator"),
                               (r"simulator\QEL.DLL", "diodemo-simulator")):
            strings = pe.version_strings(install.path(name))
            self.check(f"{name}'s InternalName", strings.get("InternalName"), expected)
            for key in IDENTITY:
                self.check(f"{name} has a {key}", bool(strings.get(key)), True)
            self.check(f"{name}'s version", strings.get("FileVersion"), self.version)
        strings = pe.version_strings(self.setup)
        self.check("the setup's version resource", [strings.get(key, "") != "" for key in
                                                     IDENTITY], [True] * len(IDENTITY))
        self.check("the setup's version", strings.get("ProductVersion"), self.version)
        self.check("the icon's sizes in diodemo.exe",
                   {16, 32, 48, 256} <= set(pe.icon_sizes(install.path("diodemo.exe"))), True)
        self.check("the setup carries the same icon", pe.icon_sizes(self.setup),
                   pe.icon_sizes(install.path("diodemo.exe")))

        said = self.version_of(f"{install.folder}\\diodemo.exe")
        self.check("--version", said.splitlines()[:3], [
            f"diodemo {self.version}",
            f"driver library: {install.folder}\\QEL.DLL",
            f"  diodemo's own driver library, version {self.version}"])

        # The program as its Start menu entry starts it.
        panel = window.Panel(unix(pe.shortcut(os.path.join(unix(install.menu),
                                                           "diodemo.lnk"))["target"]))
        panel.click_middle(*EXIT)
        self.check("the installed program's exit status", panel.wait()[0], 0)
        install.uninstall()
        self.left_as_found(before, "a fresh install and uninstall")

    def board_driver_kept(self):
        """The stand-in board DLL through a reinstall and the uninstall,
        after an install of the previous package or of this one."""
        for first in (self.setup, self.previous):
            what = "after the previous package" if first == self.previous else "reinstalled"
            before = files()
            install = self.install(first)
            board = install.path("QEL.DLL")
            shutil.copy(self.board, board)
            self.install(self.setup)
            self.check(f"{what}: the board's QEL.DLL is unchanged",
                       filecmp.cmp(self.board, board, shallow=False), True)
            self.check(f"{what}: the entry is this version's",
                       registry("HKLM")["DisplayVersion"], self.version)
            said = self.version_of(f"{install.folder}\\diodemo.exe")
            self.check(f"{what}: --version names the board's", said.splitlines()[1:3],
                       [f"driver library: {install.folder}\\QEL.DLL",
                        "  not diodemo's own: a board maker's library"])
            said = self.version_of(f"{install.folder}\\simulator\\diodemo.exe")
            self.check(f"{what}: the simulated boards' diodemo loads the simulator",
                       said.splitlines()[1:3],
                       [f"driver library: {install.folder}\\simulator\\QEL.DLL",
                        f"  diodemo's own driver library, version {self.version}"])
            record = os.path.join(DRIVE_C, "calls.txt")
            env = dict(os.environ, DIODEMO_QEL_RECORD="C:\\calls.txt")
            panel = window.Panel(install.path("diodemo.exe"), env)
            panel.click_middle(*EXIT)
            panel.wait()
            calls = window.calls(record)
            os.remove(record)
            self.check(f"{what}: the installed program calls the board's QEL.DLL",
                       (calls[:1], calls[-1:]), (["QEL_DriverInit"], ["QEL_DriverClose"]))
            install.uninstall()
            self.check(f"{what}: the uninstall leaves the board's QEL.DLL, alone",
                       sorted(files() - before), [board])
            self.check(f"{what}: byte for byte", filecmp.cmp(self.board, board, shallow=False),
                       True)
            os.remove(board)
            os.rmdir(unix(install.folder))
            self.left_as_found(before, what)

    def refused_while_running(self):
        """While the panel runs, and while qel does (a watch, which holds
        QEL.DLL loaded)."""
        for name, start, stop in (("diodemo", self.start_panel, self.stop_panel),
                                  ("qel", self.start_qel, self.stop_qel)):
            before = files()
            install = self.install(self.setup)
            readme = install.path("README.txt")
            with open(readme, "w") as text:
                text.write("what the install would replace")
            running = start(install)
            installed = files()
            self.check(f"an install while {name} runs: its status", run(self.setup, "/S"),
                       REFUSED)
            self.check(f"an uninstall while {name} runs: its status",
                       run_in_place(f"{install.folder}\\uninstall.exe", install.folder, "/S"),
                       REFUSED)
            self.check(f"{name}: the refused runs leave every file",
                       sorted(installed ^ files()), [])
            with open(readme) as text:
                self.check(f"{name}: the refused install wrote nothing", text.read(),
                           "what the install would replace")
            self.check(f"{name}: the refused uninstall leaves the entry",
                       registry("HKLM") is not None, True)
            stop(running)
            install.uninstall()
            self.left_as_found(before, f"the install and uninstall refused while {name} runs")

    @staticmethod
    def start_panel(install):
        return window.Panel(install.path("diodemo.exe"))

    @staticmethod
    def stop_panel(panel):
        panel.click_middle(*EXIT)
        panel.wait()

    def start_qel(self, install):
        """qel watching the simulator's inputs; its first line says it runs."""
        watch = subprocess.Popen(["wine", install.path("qel.exe"), "watch", "0", "0", "8"],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.check("qel watch's first line", bool(watch.stdout.readline()), True)
        return watch

    @staticmethod
    def stop_qel(watch):
        watch.terminate()
        watch.communicate(timeout=60)

    def zip_contents(self):
        """The zip beside the setup: the same files, less the uninstaller."""
        name = os.path.basename(self.setup).replace("-setup.exe", "-win32")
        with zipfile.ZipFile(os.path.join(os.path.dirname(self.setup), name + ".zip")) as packed:
            names = sorted(entry[len(name) + 1:].replace("/", "\\") for entry in packed.namelist()
                           if not entry.endswith("/"))
            self.check("the zip's files", names, sorted(set(FILES) - {"uninstall.exe"}))
            licence = packed.read(f"{name}/licences/gcc-runtime.txt").decode(errors="replace")
            self.check("the zip's GCC runtime licence has its exception",
                       "GCC RUNTIME LIBRARY EXCEPTION" in licence.upper(), True)

    def per_user_install(self):
        before = files()
        install = self.install(self.setup, "/CurrentUser", into=self.per_user)
        self.check("per user: the program in the user's programs folder",
                   os.path.isfile(install.path("diodemo.exe")), True)
        self.check("per user: the Start menu entry in the user's menu",
                   pe.shortcut(os.path.join(unix(install.menu), "diodemo.lnk"))["target"].lower(),
                   f"{install.folder}\\diodemo.exe".lower())
        self.check("per user: its entry in HKCU",
                   (registry("HKCU") or {}).get("InstallLocation"), install.folder)
        self.check("per user: no entry for every user", registry("HKLM"), None)
        self.check("per user: nothing in Program Files",
                   os.path.exists(unix(self.all_users.folder)), False)
        # A standard user runs it as they are (Windows asks an administrator
        # only to elevate one); Wine runs every program as an administrator.
        self.check("the setup asks for no more than the user has",
                   'level="highestAvailable"' in pe.manifest(self.setup), True)
        install.uninstall()
        self.left_as_found(before, "a per-user install and uninstall")

    def users_files_kept(self):
        """The user's settings file and the library's log, beside the
        per-user install's folder, through an install and an uninstall of
        each kind."""
        before = files()
        kept = {}
        for variable, name, text in (("APPDATA", "qel.conf", "[module]\r\naddress = COM4\r\n"),
                                     ("LOCALAPPDATA", "qel.log", "qel-modbus: a line\r\n")):
            folder = unix(windows_folder(variable) + "\\diodemo")
            os.makedirs(folder, exist_ok=True)
            kept[os.path.join(folder, name)] = text
            with open(os.path.join(folder, name), "w", newline="") as file:
                file.write(text)
        for mode, into in (("/AllUsers", None), ("/CurrentUser", self.per_user)):
            install = self.install(self.setup, mode, into=into)
            install.uninstall()
            for path, text in kept.items():
                with open(path, newline="") as file:
                    self.check(f"{mode}: the uninstall leaves {os.path.basename(path)}",
                               file.read(), text)
        for path in kept:
            os.remove(path)
            os.rmdir(os.path.dirname(path))
        self.left_as_found(before, "the user's settings and log through an uninstall")


def main(setup, previous, board, version):
    case = Case(setup, previous, board, version)
    for step in (case.zip_contents, case.fresh, case.board_driver_kept,
                 case.refused_while_running, case.per_user_install, case.users_files_kept):
        try:
            step()
        except Exception as error:  # one case's fault does not hide the others'
            case.failures.append(f"{step.__name__}: {type(error).__name__}: {error}")
    for failure in case.failures:
        print("FAIL", failure)
    return 1 if case.failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
