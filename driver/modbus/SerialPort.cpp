/*
 * Takes a serial device for this program, sets its speed and framing, gives it back on closing,
 * and words each failure as one phrase. An open goes from checks that change nothing (the retry
 * gate, stat, the terminal query) through the lock to the first change of settings, and undoes
 * those changes if a later step fails. The descriptor, the stream and the saved settings are
 * stored together only at the end of a successful open, so an early return leaves the object
 * closed. Failures are recorded in the retry gate, which the next open asks first.
 */
#include "SerialPort.h"

#include "driver/Permission.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/serial.h>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace qelmodbus {

namespace {

// The program holding a flock on the device, as /proc/locks and the
// holder's comm name it: " (pid 1234, minicom)", or nothing.
std::string Holder(int fd)
{
    struct stat status
    {
    };
    if (fstat(fd, &status) != 0)
        return {};
    char key[64];
    // /proc/locks names a file by the filesystem's major and minor numbers in hex and the inode in
    // decimal, so st_dev is used here and not st_rdev: filesystem 0:5 with inode 99 gives
    // "00:05:99".
    std::snprintf(key, sizeof key, "%02x:%02x:%llu", major(status.st_dev), minor(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string id, kind, advisory, mode, pid, where;
        // A held lock reads "1: FLOCK ADVISORY WRITE 1234 00:05:99 0 EOF". A line for a waiting
        // one has "->" in second place, so it fails the kind test and only holders match.
        fields >> id >> kind >> advisory >> mode >> pid >> where;
        if (kind != "FLOCK" || where != key)
            continue;
        // A flock belongs to an open file description, not to a process, so a second open of the
        // same node in this program conflicts with the first, for example through a link and
        // through the node's own name.
        if (pid == std::to_string(getpid()))
            return " (this program: two entries name the same device by different names)";
        std::ifstream commFile("/proc/" + pid + "/comm");
        std::string comm;
        std::getline(commFile, comm);
        return " (pid " + pid + (comm.empty() ? "" : ", " + comm) + ")";
    }
    return {};
}

std::string InUse(const std::string& device, const std::string& holder)
{
    return device + " is in use by another program" + holder;
}

tcflag_t SizeFlag(std::uint8_t dataBits)
{
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

} // namespace

termios LineSettings(termios settings, const Line& line)
{
    // Has to come first: cfmakeraw itself sets eight data bits and no parity, so calling it later
    // would undo the framing.
    cfmakeraw(&settings);
    // The size is a field of several bits, so it is cleared before a new one is ORed in; CS7 ORed
    // onto CS8 would stay CS8. With HUPCL off, the last close does not drop the modem lines.
    settings.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    settings.c_cflag |= CLOCAL | CREAD | SizeFlag(line.dataBits);
    // Whatever is neither 'N' nor 'O' becomes even parity.
    if (line.parity != 'N')
        settings.c_cflag |= PARENB | (line.parity == 'O' ? PARODD : 0);
    if (line.stopBits == 2)
        settings.c_cflag |= CSTOPB;
    settings.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK);
    if (line.parity != 'N')
        settings.c_iflag |= INPCK;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, speed_t(SpeedOf(line.baud)));
    cfsetospeed(&settings, speed_t(SpeedOf(line.baud)));
    return settings;
}

namespace {

// Why opening `device` failed with `error` (an errno), as the down line says it.
std::string WhyNotOpened(const std::string& device, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return qel::NoPermission(device);
    case ENOENT:
        return device + " does not exist (is the adapter plugged in?)";
    case ENXIO:
    case ENODEV:
        return "no device behind " + device + " (is the adapter plugged in?)";
    // The open itself was refused, so there is no descriptor to ask Holder about and the phrase is
    // a fixed one.
    case EBUSY:
        return InUse(device, " (it holds the port exclusively)");
    case EIO:
        return device + " failed: " + std::strerror(EIO) + " (was the adapter unplugged?)";
    default:
        return "cannot open " + device + ": " + std::strerror(error);
    }
}

} // namespace

std::string SerialPort::Open(const Line& line, TimePoint now)
{
    Close();
    if (const std::string* held = retry_.Holding(now))
        return *held;
    const std::string& device = line.device;

    // A FIFO or a file would block or take the requests as data: only a
    // character device is opened at all.
    struct stat status
    {
    };
    if (stat(device.c_str(), &status) != 0)
        return retry_.Fail(now, WhyNotOpened(device, errno));
    if (!S_ISCHR(status.st_mode))
        return retry_.Fail(now, device + " is not a serial port (not a character device)");

    // O_NONBLOCK keeps the open from waiting for a carrier, O_NOCTTY keeps the port from becoming
    // the controlling terminal, and O_CLOEXEC keeps a program started later from inheriting the
    // descriptor and with it the lock.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return retry_.Fail(now, WhyNotOpened(device, errno));
    // Callers build `why` before this runs, so errno and the lock's holder are read before the
    // close, which also releases the lock.
    const auto fail = [&](std::string why) {
        ::close(fd);
        return retry_.Fail(now, std::move(why));
    };
    // What the device is comes first: a lock taken on a device that is no
    // terminal (/dev/null) would be a lock on a file other programs share.
    termios saved{};
    if (tcgetattr(fd, &saved) != 0)
        return fail(device + " is not a serial port (" + std::strerror(errno) + ")");
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return fail(InUse(device, Holder(fd)));
        return fail("cannot lock " + device + ": " + std::strerror(errno));
    }
    // Read again now that the port is ours: the holder it was waiting for
    // may have changed them.
    if (tcgetattr(fd, &saved) != 0)
        return fail(device + " is not a serial port (" + std::strerror(errno) + ")");
    // Only now, with the port ours, does anything about it change.
    if (ioctl(fd, TIOCEXCL) != 0)
        return fail("cannot take " + device + " exclusively: " + std::strerror(errno));
    const termios wanted = LineSettings(saved, line);
    termios set{};
    // tcsetattr reports success when it could make any one of the changes, so the settings are
    // read back and the speed and framing compared.
    if (tcsetattr(fd, TCSANOW, &wanted) != 0 || tcgetattr(fd, &set) != 0 ||
        cfgetospeed(&set) != cfgetospeed(&wanted) ||
        (set.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB)) !=
            (wanted.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB))) {
        tcsetattr(fd, TCSANOW, &saved);
        // The exclusive mark sits on the terminal, not on this descriptor, so it is taken off
        // explicitly.
        ioctl(fd, TIOCNXCL);
        return fail(device + " cannot be set to " + line.Format());
    }
    if (line.rs485) {
        serial_rs485 rs485{};
        // Starts from the driver's present values, such as its delays; where this query fails the
        // struct stays zero, and the set call below decides.
        ioctl(fd, TIOCGRS485, &rs485);
        rs485.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        rs485.flags &= ~std::uint32_t(SER_RS485_RTS_AFTER_SEND);
        if (ioctl(fd, TIOCSRS485, &rs485) != 0) {
            // Kept because the two restoring calls may overwrite errno.
            const int error = errno;
            tcsetattr(fd, TCSANOW, &saved);
            ioctl(fd, TIOCNXCL);
            return fail(device + " has no RS-485 mode (" + std::strerror(error) +
                        "); leave rs485 out for an adapter that switches itself");
        }
    }
    // Bytes queued before this point may date from other settings or another program and must not
    // be read as a reply.
    tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    stream_ = PosixStream(fd, PosixStream::Kind::Terminal);
    saved_ = saved;
    return {};
}

bool SerialPort::Gone()
{
    return fd_ < 0 || stream_.Gone();
}

void SerialPort::Close()
{
    if (fd_ < 0)
        return;
    // The settings go back while the port is still exclusive, so the next program to open it finds
    // them restored.
    tcsetattr(fd_, TCSANOW, &saved_);
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    // Makes a second Close, such as the destructor's, do nothing.
    fd_ = -1;
    stream_ = PosixStream(-1, PosixStream::Kind::Terminal);
}

void SerialPort::CloseFailed(TimePoint failedAt, std::string why)
{
    Close();
    retry_.Fail(failedAt, std::move(why));
}

} // namespace qelmodbus
