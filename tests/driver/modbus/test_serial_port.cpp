// Opening a serial port as the RTU transport does, over pseudo-terminals the
// test opens itself: exclusive in both ways other programs look, a port held
// elsewhere left untouched and named "in use", a port the user may not open
// naming its group (checked as an unprivileged user), RS-485 only when asked,
// and a port that has gone looked for again at most once a second.
#include "PortHolder.h"
#include "PseudoTerminal.h"
#include "driver/modbus/SerialPort.h"
#include "support/TempDir.h"

#include <QProcess>
#include <csignal>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using qelmodbus::Line;
using qelmodbus::SerialPort;
using Clock = std::chrono::steady_clock;

constexpr uid_t kNobody = 65534;

termios SettingsOf(const std::string& path)
{
    termios settings{};
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(tcgetattr(fd, &settings), 0);
    ::close(fd);
    return settings;
}

// A slow, cooked 4800 7O1 line: nothing the transport would choose.
void SetOddSettings(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios settings{};
    tcgetattr(fd, &settings);
    settings.c_cflag = (settings.c_cflag & ~tcflag_t(CSIZE | CSTOPB)) | CS7 | PARENB | PARODD;
    settings.c_lflag |= ICANON;
    cfsetospeed(&settings, B4800);
    cfsetispeed(&settings, B4800);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &settings), 0);
    ::close(fd);
}

bool SameSettings(const termios& a, const termios& b)
{
    return a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

// Whether another process could take the flock on `path` now.
bool LockableElsewhere(const std::string& path)
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
                {u"-I"_qs, u"-c"_qs,
                 u"import fcntl,os,sys\n"
                 "f=os.open(sys.argv[1],os.O_RDWR|os.O_NOCTTY|os.O_NONBLOCK)\n"
                 "try:\n fcntl.flock(f,fcntl.LOCK_EX|fcntl.LOCK_NB);print('free')\n"
                 "except OSError:\n print('held')\n"_qs,
                 QString::fromStdString(path)});
    probe.waitForFinished(10000);
    return probe.readAllStandardOutput().trimmed() == "free";
}

TEST(SerialPortTest, OpensTheLineAsListedAndPutsItsSettingsBackAtClose)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    SetOddSettings(pty.Path());
    const termios before = SettingsOf(pty.Path());

    const struct
    {
        Line line;
        speed_t speed;
        tcflag_t frame; // CSIZE, PARENB, PARODD, CSTOPB
    } cases[] = {
        {{pty.Path()}, B9600, CS8},
        {{pty.Path(), 115200, 8, 'N', 2}, B115200, CS8 | CSTOPB},
        {{pty.Path(), 1200, 8, 'N', 1}, B1200, CS8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.Format());
        SerialPort port;
        ASSERT_EQ(port.Open(c.line, Clock::now()), "");
        const termios set = SettingsOf(pty.Path());
        EXPECT_EQ(cfgetospeed(&set), c.speed);
        EXPECT_EQ(set.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), c.frame);
        EXPECT_EQ(set.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw bytes";
        EXPECT_EQ(set.c_iflag & (IXON | IXOFF), 0u) << "no software flow control";
        EXPECT_EQ(set.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_FALSE(LockableElsewhere(pty.Path()));
        port.Close();
        EXPECT_TRUE(SameSettings(SettingsOf(pty.Path()), before));
        EXPECT_TRUE(LockableElsewhere(pty.Path()));
    }
}

// What each framing sets in the settings the port is given, from settings
// that have every framing flag set: a pseudo-terminal keeps 8N1 whatever it
// is told (below), so parity is checked here, even and odd each its own.
TEST(SerialPortTest, EachFramingSetsItsOwnTermiosFlags)
{
    const tcflag_t kFraming = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS;
    const struct
    {
        std::uint8_t dataBits;
        char parity;
        std::uint8_t stopBits;
        tcflag_t frame; // CSIZE, PARENB, PARODD, CSTOPB, CRTSCTS
        bool checked;   // INPCK: a parity error is not taken as data
    } cases[] = {
        {8, 'N', 1, CS8, false},
        {8, 'E', 1, CS8 | PARENB, true},
        {8, 'O', 1, CS8 | PARENB | PARODD, true},
        {7, 'E', 2, CS7 | PARENB | CSTOPB, true},
        {7, 'O', 1, CS7 | PARENB | PARODD, true},
        {8, 'N', 2, CS8 | CSTOPB, false},
        {5, 'N', 1, CS5, false},
        {6, 'E', 1, CS6 | PARENB, true},
    };
    termios all{};
    all.c_cflag = kFraming | HUPCL;
    all.c_iflag = INPCK | IXON | IXOFF;
    for (const auto& c : cases) {
        const Line line{"/dev/ttyS0", 19200, c.dataBits, c.parity, c.stopBits};
        SCOPED_TRACE(line.Format());
        for (const termios& from : {termios{}, all}) {
            const termios set = qelmodbus::LineSettings(from, line);
            EXPECT_EQ(set.c_cflag & kFraming, c.frame);
            EXPECT_EQ((set.c_iflag & INPCK) != 0, c.checked);
            EXPECT_EQ(set.c_cflag & (CLOCAL | CREAD | HUPCL), tcflag_t(CLOCAL | CREAD));
            EXPECT_EQ(set.c_iflag & (IXON | IXOFF), 0u);
            EXPECT_EQ(cfgetospeed(&set), B19200);
            EXPECT_EQ(cfgetispeed(&set), B19200);
        }
    }
}

// Linux's pseudo-terminals keep 8 data bits and no parity whatever they are
// told, as some adapters refuse settings they lack: the port is not used
// with settings other than the line's.
TEST(SerialPortTest, APortThatKeepsOtherSettingsThanTheLinesIsNotUsed)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    const termios before = SettingsOf(pty.Path());
    for (const Line& line :
         {Line{pty.Path(), 19200, 8, 'E', 1}, Line{pty.Path(), 9600, 7, 'N', 1}}) {
        SerialPort port;
        EXPECT_EQ(port.Open(line, Clock::now()), pty.Path() + " cannot be set to " + line.Format());
        EXPECT_FALSE(port.IsOpen());
        EXPECT_TRUE(SameSettings(SettingsOf(pty.Path()), before));
        EXPECT_TRUE(LockableElsewhere(pty.Path()));
    }
}

TEST(SerialPortTest, APortAnotherProgramHoldsIsInUseAndLeftAsItWas)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    SetOddSettings(pty.Path());
    const termios before = SettingsOf(pty.Path());
    auto holder = std::make_unique<PortHolder>(pty.Path());

    SerialPort port;
    EXPECT_EQ(port.Open(Line{pty.Path(), 19200}, Clock::now()),
              pty.Path() + " is in use by another program (pid " + holder->Pid() + ", python3)");
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(SameSettings(SettingsOf(pty.Path()), before));

    // Two entries naming one device by two names are told apart from another program.
    const TempDir dir;
    const std::string link = (dir.Path() / "serial-port-link").string();
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(pty.Path().c_str(), link.c_str()), 0);
    holder.reset();
    SerialPort first;
    ASSERT_EQ(first.Open(Line{pty.Path()}, Clock::now()), "");
    SerialPort second;
    const std::string why = second.Open(Line{link}, Clock::now());
    ::unlink(link.c_str());
    if (::geteuid() == 0) {
        EXPECT_EQ(why, link + " is in use by another program (this program: two entries name "
                              "the same device by different names)");
    } else {
        EXPECT_EQ(why, link + " is in use by another program (it holds the port exclusively)");
    }
}

// A character device that is no terminal, of the test's own: a node for
// /dev/null's device in `dir`, so that a lock on it is on no file other runs
// share; or, where the test may make no node, /dev/null itself, which the
// port must then never lock.
std::string NoTerminal(const std::string& dir, bool* own)
{
    const std::string node = dir + "serial-port-null";
    *own = ::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    return *own ? node : "/dev/null";
}

TEST(SerialPortTest, WhatIsNoSerialPortIsNeverSetUp)
{
    const TempDir temp;
    const std::string dir = temp.Path().string() + "/";
    const std::string file = dir + "serial-port-file";
    const std::string fifo = dir + "serial-port-fifo";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    bool own = false;
    const std::string null = NoTerminal(dir, &own);
    const struct
    {
        std::string device;
        std::string why;
    } cases[] = {
        {dir + "no-such-port", dir + "no-such-port does not exist (is the adapter plugged in?)"},
        {file, file + " is not a serial port (not a character device)"},
        {fifo, fifo + " is not a serial port (not a character device)"},
        {null, null + " is not a serial port (Inappropriate ioctl for device)"},
    };
    for (const auto& c : cases) {
        SerialPort port;
        EXPECT_EQ(port.Open(Line{c.device}, Clock::now()), c.why);
        EXPECT_FALSE(port.IsOpen());
    }
    // What the device is is known before the port would lock it: another
    // program's lock on it changes nothing.
    if (own) {
        {
            PortHolder holder(null);
            SerialPort port;
            EXPECT_EQ(port.Open(Line{null}, Clock::now()),
                      null + " is not a serial port (Inappropriate ioctl for device)");
        }
        ::unlink(null.c_str());
    }
    ::unlink(file.c_str());
    ::unlink(fifo.c_str());
}

TEST(SerialPortTest, RS485ModeIsSetOnlyWhenAskedAndItsAbsenceIsSaid)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    const termios before = SettingsOf(pty.Path());
    SerialPort port;
    // A pseudo-terminal has no RS-485 mode: without rs485 nobody asks it to.
    ASSERT_EQ(port.Open(Line{pty.Path()}, Clock::now()), "");
    port.Close();
    Line line{pty.Path()};
    line.rs485 = true;
    EXPECT_EQ(port.Open(line, Clock::now()),
              pty.Path() + " has no RS-485 mode (Inappropriate ioctl for device); leave rs485 "
                           "out for an adapter that switches itself");
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(SameSettings(SettingsOf(pty.Path()), before));
    EXPECT_TRUE(LockableElsewhere(pty.Path()));
}

TEST(SerialPortTest, AHungUpPortIsLookedForAgainByItsNameAtMostOnceASecond)
{
    auto pty = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(pty->Ok());
    // A stable name for whichever pseudo-terminal stands for the adapter,
    // as /dev/serial/by-id/... is for a USB one.
    const TempDir dir;
    const std::string name = (dir.Path() / "serial-port-by-id").string();
    ::unlink(name.c_str());
    ASSERT_EQ(::symlink(pty->Path().c_str(), name.c_str()), 0);

    SerialPort port;
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(port.Open(Line{name}, start), "");
    EXPECT_FALSE(port.Gone());
    pty->HangUp(); // unplugged
    EXPECT_TRUE(port.Gone());
    port.CloseFailed(start, name + " has hung up");
    ::unlink(name.c_str());

    // Within the second: the same failure, and the device is not looked at.
    pty = std::make_unique<PseudoTerminal>(); // plugged in again, under a new number
    ASSERT_EQ(::symlink(pty->Path().c_str(), name.c_str()), 0);
    EXPECT_EQ(port.Open(Line{name}, start + 999ms), name + " has hung up");
    EXPECT_FALSE(port.IsOpen());
    // A second on: found again by its name.
    EXPECT_EQ(port.Open(Line{name}, start + 1s), "");
    EXPECT_TRUE(port.IsOpen());
    port.Close();

    // A failed open is paced the same way.
    ::unlink(name.c_str());
    const std::string missing = name + " does not exist (is the adapter plugged in?)";
    EXPECT_EQ(port.Open(Line{name}, start + 2s), missing);
    ASSERT_EQ(::symlink(pty->Path().c_str(), name.c_str()), 0);
    EXPECT_EQ(port.Open(Line{name}, start + 2500ms), missing);
    EXPECT_EQ(port.Open(Line{name}, start + 3s), "");
    port.Close();
    ::unlink(name.c_str());
}

// The probe, run as nobody with no supplementary groups: what the library
// says to a user who may not open the port.
std::string OpenAsNobody(const std::string& device)
{
    QProcess probe;
    probe.setProgram(QStringLiteral(DIODEMO_SERIAL_OPEN_PROBE));
    probe.setArguments({QString::fromStdString(device)});
    probe.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
    });
    probe.start();
    probe.waitForFinished(10000);
    return probe.readAllStandardOutput().trimmed().toStdString();
}

// Root opens any port whatever its mode and TIOCEXCL: these cases need to
// drop to an unprivileged user, which only root can do.
bool CanDropPrivileges()
{
    if (::geteuid() == 0 && ::getgrnam("dialout") != nullptr)
        return true;
    std::printf("SKIPPED: needs root, to run the probe as nobody, and a dialout group\n");
    return false;
}

TEST(SerialPortTest, APortTheUserMayNotOpenNamesItsGroupAndHowToJoinIt)
{
    if (!CanDropPrivileges())
        GTEST_SKIP() << "not root, or no dialout group";
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    const gid_t dialout = ::getgrnam("dialout")->gr_gid;
    ASSERT_EQ(::chown(pty.Path().c_str(), 0, dialout), 0);
    ASSERT_EQ(::chmod(pty.Path().c_str(), 0660), 0);
    EXPECT_EQ(OpenAsNobody(pty.Path()),
              "no permission to open " + pty.Path() +
                  ", which belongs to group dialout: join it with 'sudo usermod -aG dialout "
                  "nobody', then log out and in again");

    // Open to everyone, but held by this process: the kernel refuses others.
    ASSERT_EQ(::chmod(pty.Path().c_str(), 0666), 0);
    EXPECT_EQ(OpenAsNobody(pty.Path()), "open");
    SerialPort port;
    ASSERT_EQ(port.Open(Line{pty.Path()}, Clock::now()), "");
    EXPECT_EQ(OpenAsNobody(pty.Path()),
              pty.Path() + " is in use by another program (it holds the port exclusively)");
}

} // namespace
