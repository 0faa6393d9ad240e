// Basic types the panel code is written in.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace vcl {

using TObject = QObject;
using String = QString;
/// Every number the panel keeps or exchanges with the driver.
using Word = std::uint16_t;

/// The Tag every component carries: a number the form description gives it.
struct TTagged
{
    int Tag = 0;
};

} // namespace vcl
