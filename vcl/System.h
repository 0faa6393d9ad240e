// Basic types the panel code is written in.
#pragma once

#include "vcl/String.h"

#include <cstdint>

namespace vcl {

/// The root of every class the layer hands a handler: what Sender points to.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

/// Every number the panel keeps or exchanges with the driver.
using Word = std::uint16_t;

/// A rectangle as the form description gives it: Left, Top, Width, Height.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TRect&) const = default;
};

struct TSize
{
    int Width = 0;
    int Height = 0;
    bool operator==(const TSize&) const = default;
};

} // namespace vcl
