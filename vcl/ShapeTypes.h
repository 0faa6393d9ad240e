// What a form description says about a shape: its figure, and what its
// colours mean. Plain data, shared by the description and the control.
#pragma once

#include "vcl/Graphics.h"
#include "vcl/System.h"

#include <vector>

namespace vcl {

enum class TShapeType { stRectangle, stCircle };

/// What one brush colour of a shape means to a screen reader: the word it
/// says, and whether the shape counts as lit (checked) in that colour.
struct ColorMeaning
{
    TColor color;
    String word;
    bool lit = false;
};

/// What a shape's brush colours mean; a colour not listed means nothing.
using ColorWords = std::vector<ColorMeaning>;

} // namespace vcl
