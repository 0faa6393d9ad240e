#include "vcl/Fonts.h"

namespace vcl {

QFont MakeFont(const FontDescription& font)
{
    QFont qfont(font.name);
    qfont.setPixelSize(font.height);
    qfont.setBold(font.bold);
    // Whole-pixel advances, as the classic UI font has: captions laid out
    // with runs of blanks keep their widths.
    qfont.setHintingPreference(QFont::PreferFullHinting);
    return qfont;
}

void RegisterFontSubstitutes()
{
    // Liberation Sans has Arial's metrics, whose digit and blank widths (2:1)
    // match the classic face closely enough to keep column headings aligned.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
}

} // namespace vcl
