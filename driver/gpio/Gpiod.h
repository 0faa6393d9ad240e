// The seam between the backend and libgpiod: the few things the backend asks
// of a chip. Gpiod1.cpp implements it on libgpiod 1.6 (Debian 12), Gpiod2.cpp
// on libgpiod 2.x (Debian 13), whose API is a different one; the build picks
// the one pkg-config finds. Each failure comes back as an errno value.
#pragma once

#include "Config.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace qelgpio {

/// The consumer name other programs see on the lines held (gpioinfo).
constexpr const char* kConsumer = "diodemo";

struct LineSettings
{
    bool output = false;
    bool activeLow = false;
    Bias bias = Bias::AsIs;
    Drive drive = Drive::PushPull;
};

/// Lines held together until this is destroyed; each call is one ioctl.
class LineRequest
{
public:
    virtual ~LineRequest() = default;
    /// Sets line n of the request to values[n] (0 or 1, before active-low),
    /// every line of it: libgpiod 1.6 sets a request's lines all at once.
    virtual int Set(std::span<const int> values) = 0;
    /// Reads every line n of the request into values[n].
    virtual int Get(std::span<int> values) = 0;
};

/// An open chip. Its requests are destroyed before it.
class Chip
{
public:
    virtual ~Chip() = default;
    virtual std::string Name() const = 0;
    virtual std::string Label() const = 0;
    virtual std::uint32_t Lines() const = 0;
    /// The name of a line ("" when it has none) and who holds it ("" when
    /// no one does, or the kernel does not say).
    virtual std::string LineName(std::uint32_t offset) const = 0;
    virtual std::string Consumer(std::uint32_t offset) const = 0;
    /// Holds `offsets` with `settings` as kConsumer; outputs start at 0.
    virtual std::unique_ptr<LineRequest> Request(std::span<const std::uint32_t> offsets,
                                                 const LineSettings& settings, int& error) = 0;
};

/// Opens the chip at `path`; nullptr, with the errno value in `error`, when
/// it cannot be opened or is no GPIO chip.
std::unique_ptr<Chip> OpenChip(const std::string& path, int& error);

/// libgpiod's own version, for the bench's and the docs' figures.
std::string GpiodVersion();

} // namespace qelgpio
