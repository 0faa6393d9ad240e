#include "vcl/Graphics.h"

#include <QGuiApplication>
#include <QPalette>
#include <stdexcept>

namespace vcl {

QColor ToQColor(TColor color)
{
    if (color & 0x80000000u) {
        if (color == clWindowText)
            return QGuiApplication::palette().color(QPalette::WindowText);
        throw std::invalid_argument("unsupported system colour");
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

} // namespace vcl
