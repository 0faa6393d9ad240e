#include "vcl/Shape.h"

#include "vcl/Port.h"

namespace vcl {

void TShape::SetShape(TShapeType shape)
{
    if (shape_ == shape)
        return;
    shape_ = shape;
    if (Peer() != nullptr)
        Peer()->Invalidate();
}

void TShape::SetBrushColor(TColor color)
{
    if (brush_ == color)
        return;
    brush_ = color;
    if (Peer() == nullptr)
        return;
    Peer()->Invalidate();
    const bool lit = ShowsLit();
    String word = Description();
    const bool litChanged = lit != toldLit_, wordChanged = word != toldWord_;
    if (!litChanged && !wordChanged)
        return;
    toldLit_ = lit;
    toldWord_ = std::move(word);
    Peer()->Announce(litChanged, wordChanged);
}

void TShape::SetAccessibleValues(ColorWords words)
{
    accessibleValues_ = std::move(words);
    toldLit_ = ShowsLit();
    toldWord_ = Description();
}

const ColorMeaning* TShape::Meaning() const
{
    for (const ColorMeaning& meaning : accessibleValues_) {
        if (meaning.color == brush_)
            return &meaning;
    }
    return nullptr;
}

bool TShape::ShowsLit() const
{
    const ColorMeaning* meaning = Meaning();
    return meaning && meaning->lit;
}

String TShape::Description() const
{
    const ColorMeaning* meaning = Meaning();
    return meaning ? meaning->word : String();
}

} // namespace vcl
