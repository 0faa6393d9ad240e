// The rule for a port that failed to open or whose adapter went away: the
// next open is not tried until a second has passed, and until then the
// failure is given again without touching the device.
#pragma once

#include <chrono>
#include <string>
#include <utility>

namespace qelmodbus {

class RetryGate
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::seconds kEvery{1};

    /// The last failure while within a second of it; null once an open may
    /// be tried again (the failure is then forgotten).
    const std::string* Holding(TimePoint now)
    {
        if (failed_ && now - at_ < kEvery)
            return &why_;
        failed_ = false;
        return nullptr;
    }

    /// Starts the second at `at`; returns `why`.
    const std::string& Fail(TimePoint at, std::string why)
    {
        failed_ = true;
        at_ = at;
        why_ = std::move(why);
        return why_;
    }

private:
    bool failed_ = false;
    TimePoint at_{};
    std::string why_;
};

} // namespace qelmodbus
