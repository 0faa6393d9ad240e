/*
 * Resolves the one system colour supported here, clWindowText, and throws for every other value.
 */
#include "vcl/Graphics.h"

#include <stdexcept>

namespace vcl {

SystemColor SystemColorOf(TColor color)
{
    if (color == clWindowText)
        return SystemColor::WindowText;
    throw std::invalid_argument("unsupported system colour");
}

} // namespace vcl
