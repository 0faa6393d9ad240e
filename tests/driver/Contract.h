// The contract of driver/QEL.h as one table of cases, run against every
// backend the build has. A backend takes part with one set-up: how to select
// it with N boards, how to make its open fail on a malformed setting, and
// (optionally) how to tell that a refused call reached none of its boards.
// The cases themselves (Contract.cpp) use nothing but the four entry points
// and standard C++, so that they build for every platform a backend runs on;
// whatever a set-up needs of its platform stays in its own file.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace contract {

class BackendSetup
{
public:
    virtual ~BackendSetup() = default;

    /// Sets things up so that the next QEL_DriverInit opens this backend
    /// with Boards() boards (at least 2) that answer every call in range.
    virtual void Select() = 0;
    virtual std::uint16_t Boards() const = 0;
    /// Sets things up so that the next QEL_DriverInit fails with kBadSetting.
    virtual void SelectMalformed() = 0;

    /// How long the first receive of an address in range may take to give
    /// its reading, for a backend that reads on threads of its own (a call
    /// returns at once and may say "no reading yet" until then).
    virtual std::chrono::milliseconds FirstReading() const { return std::chrono::milliseconds(0); }

    /// Around a run of calls the contract refuses: fails the test if any of
    /// them reached a board (sent a request, wrote a word).
    virtual void BeforeRefusedCalls() {}
    virtual void AfterRefusedCalls() {}
};

/// One backend of the table: its name in the test names, and how to make a
/// fresh set-up for each case.
struct Backend
{
    std::string name;
    std::function<std::unique_ptr<BackendSetup>()> make;
};

class DriverContract : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<BackendSetup> setup;
};

/// How a failing case names its backend.
inline void PrintTo(const Backend& backend, std::ostream* out)
{
    *out << backend.name;
}

/// For a backend whose receive addresses read back their send addresses:
/// that every receive address of every board reads 0, nothing having been
/// sent (an AfterRefusedCalls).
void ExpectEveryReceiveReadsZero(std::uint16_t boards);

/// For INSTANTIATE_TEST_SUITE_P's last argument: the backend's name.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

} // namespace contract
