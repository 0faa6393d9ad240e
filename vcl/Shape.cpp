/*
 * Holds a shape's figure and colour and passes changes on to its peer, storing each value first so
 * that a repaint finds the new one and a shape without a peer keeps it.
 */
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
    const ColorMeaning* meaning = Meaning();
    // An unlisted colour counts as unlit with an empty word, so leaving a lit "on" for it changes
    // both.
    const bool lit = meaning && meaning->lit;
    const StringView word = meaning ? meaning->word.View() : StringView();
    const bool litChanged = lit != toldLit_, wordChanged = word != toldWord_.View();
    if (!litChanged && !wordChanged)
        return;
    toldLit_ = lit;
    toldWord_ = String(word);
    Peer()->Announce(litChanged, wordChanged);
}

void TShape::SetAccessibleValues(ColorWords words)
{
    accessibleValues_ = std::move(words);
    // Counts as told without an announcement; the next colour change is compared with it.
    const ColorMeaning* meaning = Meaning();
    toldLit_ = meaning && meaning->lit;
    toldWord_ = meaning ? meaning->word : String();
}

const ColorMeaning* TShape::Meaning() const
{
    for (const ColorMeaning& meaning : accessibleValues_) {
        if (meaning.color == brush_)
            return &meaning;
    }
    return nullptr;
}

} // namespace vcl
