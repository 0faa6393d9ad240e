#include "vcl/qt/Fonts.h"

#include "vcl/SysUtils.h"
#include "vcl/qt/Native.h"

#include <QFontDatabase>
#include <QResource>

// The resource compiled into the library: nothing else refers to it, so the
// linker would leave it out of the program.
static void RegisterShippedFontFiles()
{
    Q_INIT_RESOURCE(fonts);
}

namespace vcl::qt {

namespace {
// The shipped faces are Liberation Sans, cut down to the characters the panel
// needs and renamed (tools/faces/make). It has Arial's metrics, whose digit
// and blank widths (2:1) match the classic face closely enough to keep
// column headings aligned.
constexpr StringView kClassicFont = u"MS Sans Serif";
// A family name of their own: a face of the original family that the machine
// has (another version, other pixels) would otherwise compete with them, and
// which one the toolkit picks would depend on the order the font
// configuration lists them in.
const auto kShippedFamily = QStringLiteral("Diodemo Sans");
} // namespace

void LoadShippedFonts()
{
    RegisterShippedFontFiles();
    for (const auto& file : {u":/diodemo/fonts/DiodemoSans-Regular.ttf"_qs,
                             u":/diodemo/fonts/DiodemoSans-Bold.ttf"_qs}) {
        // Stored uncompressed (fonts.qrc), so registered where it lies, not
        // copied.
        const QResource face(file);
        if (!face.isValid() || face.compressionAlgorithm() != QResource::NoCompression)
            throw Exception(u"cannot read the font " + FromQString(file));
        const auto data = QByteArray::fromRawData(reinterpret_cast<const char*>(face.data()),
                                                  qsizetype(face.size()));
        const int id = QFontDatabase::addApplicationFontFromData(data);
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(kShippedFamily))
            throw Exception(u"cannot load the font " + FromQString(file));
    }
}

QString FamilyFor(const String& described)
{
    return described == kClassicFont ? kShippedFamily : ToQString(described);
}

QFont MakeFont(const FontDescription& font)
{
    QFont qfont(FamilyFor(font.name));
    qfont.setPixelSize(font.height);
    qfont.setBold(font.bold);
    // Whole-pixel advances, as the classic UI font has: captions laid out
    // with runs of blanks keep their widths.
    qfont.setHintingPreference(QFont::PreferFullHinting);
    return qfont;
}

} // namespace vcl::qt
