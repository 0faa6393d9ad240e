#include "vcl/qt/Fonts.h"

#include "vcl/SysUtils.h"
#include "vcl/qt/Native.h"

#include <QFontDatabase>
#include <QResource>
#include <QtEndian>

// The resource compiled into the library: nothing else refers to it, so the
// linker would leave it out of the program.
static void RegisterShippedFontFiles()
{
    Q_INIT_RESOURCE(fonts);
}

namespace vcl::qt {

namespace {
// Liberation Sans has Arial's metrics, whose digit and blank widths (2:1)
// match the classic face closely enough to keep column headings aligned.
constexpr StringView kClassicFont = u"MS Sans Serif";
const auto kFaceFamily = QByteArrayLiteral("Liberation Sans");
// The family the shipped faces are registered under. A face of their own
// family name that the machine has (another version, other pixels) would
// otherwise compete with them, and which one the toolkit picks depends on
// the order the font configuration lists them in.
const auto kShippedFamily = QByteArrayLiteral("Diodemo Sans");

quint16 U16(const QByteArray& data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

void PutU16(QByteArray& data, qsizetype at, quint16 value)
{
    qToBigEndian(value, data.data() + at);
}

// A name string with the face's family replaced by the shipped one, in the
// record's encoding: UTF-16BE, or one byte a character on the Mac platform.
QByteArray Renamed(QByteArray text, bool wide, const QByteArray& from, const QByteArray& to)
{
    const auto encode = [wide](const QByteArray& ascii) {
        if (!wide)
            return ascii;
        QByteArray utf16;
        for (char c : ascii)
            utf16.append('\0').append(c);
        return utf16;
    };
    return text.replace(encode(from), encode(to));
}

// The font file with its naming table rebuilt to name the shipped family:
// the family, full and PostScript names and the typographic family. The new
// table is appended and the table directory pointed at it; no other table
// moves. The face is read in place and copied once, into the result. Throws
// on a file that is no TrueType font.
QByteArray WithShippedFamily(const QByteArray& font, const QString& file)
{
    const auto broken = [&] { return Exception(u"not a usable font: " + FromQString(file)); };
    if (font.size() < 12)
        throw broken();
    const int tables = U16(font, 4);
    for (int t = 0; t < tables; ++t) {
        const qsizetype entry = 12 + 16 * t;
        if (entry + 16 > font.size())
            throw broken();
        if (font.mid(entry, 4) != "name")
            continue;
        const qsizetype offset = qFromBigEndian<quint32>(font.constData() + entry + 8);
        const qsizetype length = qFromBigEndian<quint32>(font.constData() + entry + 12);
        if (offset + length > font.size() || length < 6)
            throw broken();
        const QByteArray name = font.mid(offset, length);
        const int count = U16(name, 2);
        const qsizetype strings = U16(name, 4);
        if (6 + 12 * count > length || strings > length)
            throw broken();
        QByteArray table = name.left(6 + 12 * count);
        QByteArray text;
        for (int r = 0; r < count; ++r) {
            const qsizetype record = 6 + 12 * r;
            const int platform = U16(name, record);
            const int id = U16(name, record + 6);
            const qsizetype at = strings + U16(name, record + 10);
            QByteArray string = name.mid(at, U16(name, record + 8));
            if (id == 1 || id == 4 || id == 16) {
                string = Renamed(string, platform != 1, kFaceFamily, kShippedFamily);
            } else if (id == 6) {
                string = Renamed(string, platform != 1, QByteArray(kFaceFamily).replace(' ', ""),
                                 QByteArray(kShippedFamily).replace(' ', ""));
            }
            PutU16(table, record + 8, quint16(string.size()));
            PutU16(table, record + 10, quint16(text.size()));
            text += string;
        }
        PutU16(table, 4, quint16(table.size()));
        table += text;
        const qsizetype padded = font.size() + (4 - font.size() % 4) % 4;
        QByteArray renamed;
        renamed.reserve(padded + table.size());
        renamed.append(font).append(padded - font.size(), '\0').append(table);
        qToBigEndian(quint32(padded), renamed.data() + entry + 8);
        qToBigEndian(quint32(table.size()), renamed.data() + entry + 12);
        return renamed;
    }
    throw broken();
}
} // namespace

void LoadShippedFonts()
{
    RegisterShippedFontFiles();
    for (const auto& file : {u":/diodemo/fonts/LiberationSans-Regular.ttf"_qs,
                             u":/diodemo/fonts/LiberationSans-Bold.ttf"_qs}) {
        // Stored uncompressed (fonts.qrc), so read where it lies, not copied.
        const QResource face(file);
        if (!face.isValid() || face.compressionAlgorithm() != QResource::NoCompression)
            throw Exception(u"cannot read the font " + FromQString(file));
        const auto data = QByteArray::fromRawData(reinterpret_cast<const char*>(face.data()),
                                                  qsizetype(face.size()));
        const int id = QFontDatabase::addApplicationFontFromData(WithShippedFamily(data, file));
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(
                          QString::fromLatin1(kShippedFamily)))
            throw Exception(u"cannot load the font " + FromQString(file));
    }
}

QString FamilyFor(const String& described)
{
    return described == kClassicFont ? QString::fromLatin1(kShippedFamily) : ToQString(described);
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
