// The seam on libgpiod 1.6: a chip object owns its lines, and a bulk of lines
// requested together shares one descriptor, so that a bulk's set or get is
// one ioctl.
#include "Gpiod.h"

#include <cerrno>
#include <gpiod.h>

namespace qelgpio {

namespace {

// Outputs return before the bias is looked at, so a bias reaches inputs only and a drive outputs
// only. An active-low board with open-drain and pull-up gets ACTIVE_LOW and OPEN_DRAIN for its
// outputs, ACTIVE_LOW and BIAS_PULL_UP for its inputs. Push-pull and as-is add no flag.
int Flags(const LineSettings& settings)
{
    int flags = settings.activeLow ? GPIOD_LINE_REQUEST_FLAG_ACTIVE_LOW : 0;
    if (settings.output) {
        if (settings.drive == Drive::OpenDrain)
            flags |= GPIOD_LINE_REQUEST_FLAG_OPEN_DRAIN;
        if (settings.drive == Drive::OpenSource)
            flags |= GPIOD_LINE_REQUEST_FLAG_OPEN_SOURCE;
        return flags;
    }
    switch (settings.bias) {
    case Bias::AsIs:
        break;
    case Bias::PullUp:
        flags |= GPIOD_LINE_REQUEST_FLAG_BIAS_PULL_UP;
        break;
    case Bias::PullDown:
        flags |= GPIOD_LINE_REQUEST_FLAG_BIAS_PULL_DOWN;
        break;
    case Bias::Disabled:
        flags |= GPIOD_LINE_REQUEST_FLAG_BIAS_DISABLE;
        break;
    }
    return flags;
}

class Request1 final : public LineRequest
{
public:
    // The copied bulk holds pointers to lines that the chip object owns, so the chip must outlive
    // this request.
    explicit Request1(const gpiod_line_bulk& bulk) : bulk_(bulk) {}
    ~Request1() override { gpiod_line_release_bulk(&bulk_); }

    int Set(std::span<const int> values) override
    {
        // The library takes no length: it reads one value for each line of the bulk, so `values`
        // must hold at least that many, in the order of the offsets requested.
        return gpiod_line_set_value_bulk(&bulk_, values.data()) == 0 ? 0 : errno;
    }
    int Get(std::span<int> values) override
    {
        return gpiod_line_get_value_bulk(&bulk_, values.data()) == 0 ? 0 : errno;
    }

private:
    gpiod_line_bulk bulk_;
};

class Chip1 final : public Chip
{
public:
    explicit Chip1(gpiod_chip* chip) : chip_(chip) {}
    ~Chip1() override { gpiod_chip_close(chip_); }

    std::string Name() const override { return gpiod_chip_name(chip_); }
    std::string Label() const override { return gpiod_chip_label(chip_); }
    std::uint32_t Lines() const override { return gpiod_chip_num_lines(chip_); }

    std::string LineName(std::uint32_t offset) const override
    {
        // An offset the chip does not have gives a null line, and so an empty name.
        gpiod_line* line = gpiod_chip_get_line(chip_, offset);
        const char* name = line != nullptr ? gpiod_line_name(line) : nullptr;
        return name != nullptr ? name : "";
    }
    std::string Consumer(std::uint32_t offset) const override
    {
        gpiod_line* line = gpiod_chip_get_line(chip_, offset);
        // The chip keeps its line objects, so the line is read from the kernel again first;
        // otherwise a holder that came or went since would not show.
        if (line == nullptr || gpiod_line_update(line) != 0)
            return "";
        const char* consumer = gpiod_line_consumer(line);
        return consumer != nullptr ? consumer : "";
    }

    std::unique_ptr<LineRequest> Request(std::span<const std::uint32_t> offsets,
                                         const LineSettings& settings, int& error) override
    {
        gpiod_line_bulk bulk;
        // The library's parameter is not const, though it only reads the offsets; hence the cast.
        if (gpiod_chip_get_lines(chip_, const_cast<unsigned*>(offsets.data()),
                                 unsigned(offsets.size()), &bulk) != 0) {
            error = errno;
            return nullptr;
        }
        const gpiod_line_request_config config{kConsumer,
                                               settings.output ? GPIOD_LINE_REQUEST_DIRECTION_OUTPUT
                                                               : GPIOD_LINE_REQUEST_DIRECTION_INPUT,
                                               Flags(settings)};
        // The null pointer stands for the outputs' starting values, which are then all 0. The
        // lines are requested as a whole: if one is busy, none is held.
        if (gpiod_line_request_bulk(&bulk, &config, nullptr) != 0) {
            error = errno;
            return nullptr;
        }
        // From here the Request1 has the duty to release the lines; the failures above return
        // before there is anything to release.
        return std::make_unique<Request1>(bulk);
    }

private:
    gpiod_chip* chip_;
};

} // namespace

std::unique_ptr<Chip> OpenChip(const std::string& path, int& error)
{
    // `error` is written only on failure, so a caller looks at it only when it gets a null
    // pointer.
    gpiod_chip* chip = gpiod_chip_open(path.c_str());
    if (chip == nullptr) {
        error = errno;
        return nullptr;
    }
    return std::make_unique<Chip1>(chip);
}

std::string GpiodVersion()
{
    return gpiod_version_string();
}

} // namespace qelgpio
