// The seam on libgpiod 2.x: a request is an object of its own, apart from the
// chip it came from, and sets or gets the lines it names in one ioctl. Settings,
// line and request configurations are objects made and freed around the
// request.
#include "Gpiod.h"

#include <cerrno>
#include <gpiod.h>
#include <vector>

namespace qelgpio {

namespace {

// libgpiod's objects, freed by their own function.
template <class T, void (*Free)(T*)> struct Freed
{
    // Null when the library could not make the object, so users test it before passing it on.
    T* object;
    explicit Freed(T* made) : object(made) {}
    ~Freed()
    {
        if (object != nullptr)
            Free(object);
    }
    // A copy would free the same object twice.
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
};
using Settings = Freed<gpiod_line_settings, gpiod_line_settings_free>;
using LineConfig = Freed<gpiod_line_config, gpiod_line_config_free>;
using RequestConfig = Freed<gpiod_request_config, gpiod_request_config_free>;
using ChipInfo = Freed<gpiod_chip_info, gpiod_chip_info_free>;
using LineInfo = Freed<gpiod_line_info, gpiod_line_info_free>;

// As-is leaves the switch for the return below it, which also gives the function a result for a
// value outside the enumeration.
gpiod_line_bias Bias2(Bias bias)
{
    switch (bias) {
    case Bias::PullUp:
        return GPIOD_LINE_BIAS_PULL_UP;
    case Bias::PullDown:
        return GPIOD_LINE_BIAS_PULL_DOWN;
    case Bias::Disabled:
        return GPIOD_LINE_BIAS_DISABLED;
    case Bias::AsIs:
        break;
    }
    return GPIOD_LINE_BIAS_AS_IS;
}

// Push-pull is the result for whatever the switch does not return itself, as as-is is in Bias2.
gpiod_line_drive Drive2(Drive drive)
{
    switch (drive) {
    case Drive::OpenDrain:
        return GPIOD_LINE_DRIVE_OPEN_DRAIN;
    case Drive::OpenSource:
        return GPIOD_LINE_DRIVE_OPEN_SOURCE;
    case Drive::PushPull:
        break;
    }
    return GPIOD_LINE_DRIVE_PUSH_PULL;
}

class Request2 final : public LineRequest
{
public:
    // The offsets are copied because the span belongs to the caller and need only last for the
    // call, while Set and Get use them for the life of the request.
    Request2(gpiod_line_request* request, std::span<const std::uint32_t> offsets)
        : request_(request), offsets_(offsets.begin(), offsets.end())
    {
    }
    ~Request2() override { gpiod_line_request_release(request_); }

    int Set(std::span<const int> values) override
    {
        std::vector<gpiod_line_value> lines(values.size());
        for (std::size_t n = 0; n < values.size(); ++n)
            lines[n] = values[n] != 0 ? GPIOD_LINE_VALUE_ACTIVE : GPIOD_LINE_VALUE_INACTIVE;
        return gpiod_line_request_set_values_subset(request_, offsets_.size(), offsets_.data(),
                                                    lines.data()) == 0
                   ? 0
                   : errno;
    }
    int Get(std::span<int> values) override
    {
        std::vector<gpiod_line_value> lines(values.size());
        // On failure this returns before `values` is touched, so the caller's array keeps what it
        // held.
        if (gpiod_line_request_get_values_subset(request_, offsets_.size(), offsets_.data(),
                                                 lines.data()) != 0)
            return errno;
        for (std::size_t n = 0; n < values.size(); ++n)
            values[n] = lines[n] == GPIOD_LINE_VALUE_ACTIVE ? 1 : 0;
        return 0;
    }

private:
    gpiod_line_request* request_;
    // The lines named in each call, so that value n is line n of the word
    // whatever order libgpiod keeps them in.
    std::vector<unsigned int> offsets_;
};

class Chip2 final : public Chip
{
public:
    // The name and label are copied into strings because `info` is freed as soon as OpenChip
    // returns. The chip itself is owned from here on and closed by the destructor.
    Chip2(gpiod_chip* chip, gpiod_chip_info* info)
        : chip_(chip), name_(gpiod_chip_info_get_name(info)),
          label_(gpiod_chip_info_get_label(info)), lines_(gpiod_chip_info_get_num_lines(info))
    {
    }
    ~Chip2() override { gpiod_chip_close(chip_); }

    std::string Name() const override { return name_; }
    std::string Label() const override { return label_; }
    std::uint32_t Lines() const override { return std::uint32_t(lines_); }

    std::string LineName(std::uint32_t offset) const override
    {
        // The information is fetched anew at each call, and the name in it lives only as long as
        // `info`; the string returned is built before `info` is freed.
        const LineInfo info(gpiod_chip_get_line_info(chip_, offset));
        const char* name = info.object != nullptr ? gpiod_line_info_get_name(info.object) : nullptr;
        return name != nullptr ? name : "";
    }
    std::string Consumer(std::uint32_t offset) const override
    {
        const LineInfo info(gpiod_chip_get_line_info(chip_, offset));
        // A line whose information cannot be read and a line nobody holds both give an empty
        // string, as does a holder without a name.
        if (info.object == nullptr || !gpiod_line_info_is_used(info.object))
            return "";
        const char* consumer = gpiod_line_info_get_consumer(info.object);
        return consumer != nullptr ? consumer : "";
    }

    std::unique_ptr<LineRequest> Request(std::span<const std::uint32_t> offsets,
                                         const LineSettings& wanted, int& error) override
    {
        // These three are needed only to make the request; their destructors free them on every
        // return below, failed or not.
        const Settings settings(gpiod_line_settings_new());
        const LineConfig lines(gpiod_line_config_new());
        const RequestConfig request(gpiod_request_config_new());
        // Those that were made are still freed when another is missing.
        if (settings.object == nullptr || lines.object == nullptr || request.object == nullptr) {
            error = ENOMEM;
            return nullptr;
        }
        gpiod_line_settings_set_direction(settings.object, wanted.output
                                                               ? GPIOD_LINE_DIRECTION_OUTPUT
                                                               : GPIOD_LINE_DIRECTION_INPUT);
        gpiod_line_settings_set_active_low(settings.object, wanted.activeLow);
        // The drive is set for outputs only and the bias for inputs only, as in BoardConfig. The
        // starting value is the logical one: inactive on an active-low, push-pull line means
        // physically high.
        if (wanted.output) {
            gpiod_line_settings_set_drive(settings.object, Drive2(wanted.drive));
            gpiod_line_settings_set_output_value(settings.object, GPIOD_LINE_VALUE_INACTIVE);
        } else {
            gpiod_line_settings_set_bias(settings.object, Bias2(wanted.bias));
        }
        const std::vector<unsigned int> list(offsets.begin(), offsets.end());
        // One settings object serves all the offsets, so lines that need different settings need
        // separate requests.
        if (gpiod_line_config_add_line_settings(lines.object, list.data(), list.size(),
                                                settings.object) != 0) {
            error = errno;
            return nullptr;
        }
        gpiod_request_config_set_consumer(request.object, kConsumer);
        // The lines are granted together or not at all, so a single line held elsewhere fails the
        // whole request, with the reason in errno.
        gpiod_line_request* made = gpiod_chip_request_lines(chip_, request.object, lines.object);
        if (made == nullptr) {
            error = errno;
            return nullptr;
        }
        // The Request2 now owns `made` and releases it when destroyed.
        return std::make_unique<Request2>(made, offsets);
    }

private:
    gpiod_chip* chip_;
    std::string name_;
    std::string label_;
    std::size_t lines_;
};

} // namespace

std::unique_ptr<Chip> OpenChip(const std::string& path, int& error)
{
    gpiod_chip* chip = gpiod_chip_open(path.c_str());
    if (chip == nullptr) {
        error = errno;
        return nullptr;
    }
    // Freed on leaving this function, after Chip2's constructor has taken its copies.
    const ChipInfo info(gpiod_chip_get_info(chip));
    if (info.object == nullptr) {
        // errno is saved before the close, which may change it. No Chip2 owns the chip yet, so it
        // is closed by hand.
        error = errno;
        gpiod_chip_close(chip);
        return nullptr;
    }
    return std::make_unique<Chip2>(chip, info.object);
}

std::string GpiodVersion()
{
    return gpiod_api_version();
}

} // namespace qelgpio
