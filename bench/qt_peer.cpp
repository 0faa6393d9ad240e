// The Qt peer: the panel's window written by hand on Qt Widgets alone, with no
// layer between, as someone would write it from the same description: the
// same controls, texts, faces, colours and 100 ms poll through QEL.h, its 16
// indicators kept in an array. The benchmarks judge the panel against it.
//
//   bench_peer [--ticks N] [--flip] polls on the quiet fake driver, from a
//                                   click on "Active", its inputs steady or all
//                                   16 flipping every tick (bench/PollMeter.h)
//   bench_peer --screenshot FILE    writes a picture of the idle window
//   bench_startup_peer              (built with BENCH_PEER_STARTUP, on
//                                   libqel.so) ends at its first frame
#include "driver/QEL.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <array>
#include <cstdio>

#ifdef BENCH_PEER_STARTUP
#include "FirstFrame.h"
#else
#include "PollMeter.h"

#include <QTest>
#include <cstring>
#endif

// The faces' resource, compiled into this program.
static void RegisterFontFiles()
{
    // Q_INIT_RESOURCE declares a function at global scope, so it must not be used inside a
    // namespace. That is why this wrapper stands outside the unnamed one below.
    Q_INIT_RESOURCE(fonts);
}

namespace {

const QColor kBlack(0, 0, 0), kWhite(255, 255, 255), kBlue(0, 0, 255), kRed(255, 0, 0),
    kGray(128, 128, 128), kSilver(192, 192, 192), kLime(0, 255, 0), kYellow(255, 255, 0);

// The shipped faces (vcl/fonts), compiled into this program too.
QFont Face(int pixels, bool bold = false)
{
    // The family name must match the one inside the font files that SetUp loads. Without them Qt
    // would quietly substitute another face. Sizes are in pixels, so the text does not grow with
    // the screen's DPI.
    QFont font(QStringLiteral("Diodemo Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// A label gets the colour in all three palette groups, so it keeps it inside a disabled box, as
// the blue numerals of the output set do. Other widgets get it only for Active and Inactive, which
// leaves the Disabled grey from SetUp to show that they are off.
void SetFont(QWidget* widget, int pixels, const QColor& color, bool bold = false)
{
    widget->setFont(Face(pixels, bold));
    QPalette palette = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        if (qobject_cast<QLabel*>(widget) != nullptr) {
            palette.setColor(role, color);
        } else {
            palette.setColor(QPalette::Active, role, color);
            palette.setColor(QPalette::Inactive, role, color);
        }
    }
    widget->setPalette(palette);
}

// Starts from the widget's current palette, so colours set earlier, such as SetFont's, survive. A
// child widget does not paint its Window colour unless auto-fill is on. Base needs no such switch,
// as the edit fields paint it themselves.
void SetColor(QWidget* widget, const QColor& color, QPalette::ColorRole role = QPalette::Window)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
    if (role == QPalette::Window)
        widget->setAutoFillBackground(true);
}

// The classic etched frame through the caption line, the caption on it.
class Group : public QGroupBox
{
public:
    Group(const QString& title, const QRect& bounds, const QColor& color, QWidget* parent)
        : QGroupBox(title, parent)
    {
        setGeometry(bounds);
        SetColor(this, color);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        // The frame starts half a text height down, so its top line runs through the middle of the
        // caption. With a height of 110 and t = 6, h is 104 and the bottom line falls on row 6 +
        // 104 - 1 = 109, the last one.
        const int t = metrics.height() / 2, w = width(), h = height() - t;
        painter.fillRect(0, t, w, 1, kGray);
        painter.fillRect(0, t, 1, h, kGray);
        painter.fillRect(0, t + h - 1, w, 1, kWhite);
        painter.fillRect(w - 1, t, 1, h, kWhite);
        painter.fillRect(1, t + 1, w - 2, 1, kWhite);
        painter.fillRect(1, t + 1, 1, h - 2, kWhite);
        // These last two fills overwrite the ends of the white inner lines, so the order of the
        // fills decides the corner pixels.
        painter.fillRect(1, t + h - 2, w - 2, 1, kGray);
        painter.fillRect(w - 2, t + 1, 1, h - 2, kGray);
        // Opaque mode fills the background behind the letters, which breaks the frame line under
        // the caption. The spaces at both ends of the titles widen that gap.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(palette().color(QPalette::Window));
        // paintEvent replaces the group box's own drawing, so the disabled look has to be chosen
        // here by hand.
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(QRect(8, 0, w - 16, metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
    }
};

// A circle of the rectangle's shorter side, centred, outlined in black.
class Circle : public QWidget
{
public:
    Circle(const QRect& bounds, const QColor& brush, QWidget* parent)
        : QWidget(parent), brush_(brush)
    {
        setGeometry(bounds);
    }
    void SetBrush(const QColor& brush)
    {
        // Poll calls this for every lamp on every tick. Returning early on an equal colour means
        // that steady inputs cause no repaint.
        if (brush == brush_)
            return;
        brush_ = brush;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(kBlack);
        painter.setBrush(brush_);
        // The one-pixel outline adds a pixel to the ellipse's size, hence side - 1. A 14 x 24
        // widget gives side 14, an offset of (0, 5) and a circle filling 14 x 14 pixels.
        const int side = std::min(width(), height());
        painter.drawEllipse((width() - side) / 2, (height() - side) / 2, side - 1, side - 1);
    }

private:
    QColor brush_;
};

QLabel* Label(const QString& text, const QRect& bounds, int pixels, const QColor& color,
              QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    // Keeps Qt from guessing whether a text is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(bounds);
    SetFont(label, pixels, color, bold);
    return label;
}

QComboBox* Combo(const QRect& bounds, int first, int last, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // With NoInsert, a number typed by hand and confirmed with Enter is not added to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (int n = first; n <= last; ++n)
        combo->addItem(QString::number(n));
    combo->setEditText(QString::number(first));
    combo->setGeometry(bounds);
    SetColor(combo, kSilver, QPalette::Base);
    return combo;
}

// The constructor builds the controls and opens the driver, ActiveOrStop starts and stops the
// timer, and Poll runs on each timeout. closeEvent closes the driver again. The child widgets
// belong to their Qt parents, so the pointers kept here are never deleted by hand. SetUp has to
// run first, for the fonts and the grey of disabled text.
class Panel : public QWidget
{
public:
    Panel()
    {
        setWindowTitle(QStringLiteral("DI / DO Demo "));
        move(290, 215);
        resize(455, 265);
        SetFont(this, 10, kBlack);
        SetColor(this, QColor(64, 128, 128));

        active_ = new QPushButton(QStringLiteral("Active"), this);
        active_->setGeometry(299, 183, 86, 58);
        SetFont(active_, 15, kBlack, true);
        exit_ = new QPushButton(QStringLiteral("Exit"), this);
        exit_->setGeometry(392, 184, 57, 57);
        SetFont(exit_, 16, kBlack);

        outputs_ =
            new Group(QStringLiteral(" Digital Output Set "), {19, 11, 266, 104}, kLime, this);
        // Disabling the group also disables the check boxes created in it below, so no output can
        // be toggled until polling starts.
        outputs_->setEnabled(false);
        Label(QStringLiteral(" 0       1       2      3       4       5      6      7"),
              {39, 20, 189, 13}, 11, kBlue, outputs_);
        Label(QStringLiteral(" 8      9       A       B      C      D      E       F"),
              {39, 59, 192, 13}, 11, kBlue, outputs_);
        for (int t = 0; t < 16; ++t) {
            auto* box = new QCheckBox(outputs_);
            // Eight to a row: box 10 is column 2, row 1, at x = 39 + 52 = 91 and y = 39 + 39 = 78.
            box->setGeometry(39 + 26 * (t % 8), 39 + 39 * (t / 8), 14, 14);
            connect(box, &QCheckBox::toggled, this, [this, t](bool on) {
                // Changes bit t alone, then sends the whole word. From 0x0005, ticking box 3 gives
                // 0x000D, and clearing box 0 after that gives 0x000C.
                outputWord_ = on ? std::uint16_t(outputWord_ | 1u << t)
                                 : std::uint16_t(outputWord_ & ~(1u << t));
                QEL_SendSABoard(board_, port_, sa_, outputWord_);
            });
        }

        auto* inputs =
            new Group(QStringLiteral(" Digital Input Status "), {19, 130, 266, 110}, kYellow, this);
        for (int t = 0; t < 16; ++t) {
            // Siblings created later lie on top, so the grey circle must come before its lamp. It
            // then shows as a rim at the lamp's lower left. Only the lamp is kept, at the index of
            // the input bit it shows.
            new Circle({39 + 26 * (t % 8), 46 + 39 * (t / 8), 14, 13}, kGray, inputs);
            lamps_[std::size_t(t)] =
                new Circle({43 + 26 * (t % 8), 39 + 39 * (t / 8), 14, 24}, kBlack, inputs);
        }
        Label(QStringLiteral("0       1       2      3       4      5       6      7"),
              {46, 20, 186, 13}, 11, kBlue, inputs);
        Label(QStringLiteral("8      9       A       B      C      D      E      F "),
              {46, 65, 189, 13}, 11, kBlue, inputs);

        auto* settings = new Group(QStringLiteral(" Board Setting "), {298, 15, 151, 162},
                                   QColor(128, 128, 255), this);
        Label(QStringLiteral("TotalBoard : "), {9, 20, 61, 13}, 11, kWhite, settings);
        Label(QStringLiteral("ActiveBoard : "), {4, 49, 67, 13}, 11, kWhite, settings);
        Label(QStringLiteral("Port : "), {24, 80, 41, 16}, 13, kWhite, settings, true);
        Label(QStringLiteral("SAn :"), {24, 104, 37, 16}, 13, kWhite, settings, true);
        Label(QStringLiteral("RAn :"), {24, 128, 38, 16}, 13, kWhite, settings, true);
        total_ = new QLineEdit(QStringLiteral("0"), settings);
        total_->setGeometry(72, 15, 46, 21);
        SetColor(total_, kYellow, QPalette::Base);
        total_->setEnabled(false);
        total_->setReadOnly(true);
        select_ = new QLineEdit(QStringLiteral("0"), settings);
        select_->setGeometry(72, 43, 46, 21);
        SetColor(select_, kLime, QPalette::Base);
        portBox_ = Combo({64, 80, 65, 21}, 0, 1, settings);
        saBox_ = Combo({64, 104, 65, 21}, 0, 7, settings);
        raBox_ = Combo({64, 128, 65, 21}, 8, 15, settings);
        // Port and SAn change when an entry is chosen, while RAn follows every edit of its text,
        // typed ones included. Text that is not a number counts as 0.
        connect(portBox_, &QComboBox::activated, this,
                [this] { port_ = std::uint16_t(portBox_->currentText().toInt()); });
        connect(saBox_, &QComboBox::activated, this,
                [this] { sa_ = std::uint16_t(saBox_->currentText().toInt()); });
        connect(raBox_, &QComboBox::editTextChanged, this,
                [this](const QString& text) { ra_ = std::uint16_t(text.toInt()); });

        // Qt's default coarse timer may be off by some 5 percent, which would blur a 100 ms poll.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(100);
        connect(&timer_, &QTimer::timeout, this, &Panel::Poll);
        connect(active_, &QPushButton::clicked, this, &Panel::ActiveOrStop);
        connect(exit_, &QPushButton::clicked, this, &QWidget::close);

        // Stays off through both early returns below, so polling cannot start without a driver and
        // at least one board.
        active_->setEnabled(false);
        std::uint16_t boards = 0;
        if (QEL_DriverInit(&boards) != 0) {
            QMessageBox::information(this, {}, QStringLiteral("Device driver Open Error!!"));
            return;
        }
        total_->setText(QString::number(boards));
        if (boards == 0) {
            QMessageBox::information(this, {}, QStringLiteral("Card Not Found!!"));
            return;
        }
        // The handlers above run only on later changes, so the starting values are read here: port
        // 0, SAn 0 and RAn 8.
        port_ = std::uint16_t(portBox_->currentText().toInt());
        sa_ = std::uint16_t(saBox_->currentText().toInt());
        ra_ = std::uint16_t(raBox_->currentText().toInt());
        active_->setEnabled(true);
    }

    QPushButton* ActiveButton() const { return active_; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The timer stops first, so no Poll can reach the driver once it is closed. The Exit
        // button comes this way too, through close().
        timer_.stop();
        QEL_DriverClose();
        QWidget::closeEvent(event);
    }

private:
    void ActiveOrStop()
    {
        // The button's caption is the only record of whether polling runs, so the text tested here
        // and the one set below must stay the same.
        const bool start = active_->text() == QStringLiteral("Active");
        if (start) {
            // The board number is read only at a start. Editing the field while polling runs takes
            // effect at the next one.
            board_ = std::uint16_t(select_->text().toInt());
            QEL_SendSABoard(board_, port_, sa_, outputWord_);
            QEL_SendSABoard(board_, port_, sa_, outputWord_);
            timer_.start();
        } else {
            timer_.stop();
        }
        active_->setText(start ? QStringLiteral("Stop") : QStringLiteral("Active"));
        // While polling runs, Exit and the three combo boxes are locked, so the port and channels
        // cannot change between polls.
        exit_->setEnabled(!start);
        outputs_->setEnabled(start);
        for (QComboBox* box : {portBox_, saBox_, raBox_})
            box->setEnabled(!start);
    }

    void Poll()
    {
        std::uint16_t word = 0;
        const bool read = QEL_ReceiveRABoard(board_, port_, ra_, &word) == 0;
        // A failed read turns all lamps grey. Otherwise bit n picks red or black: 0x0F05 lights
        // lamps 0, 2 and 8 to 11.
        for (std::size_t n = 0; n < lamps_.size(); ++n)
            lamps_[n]->SetBrush(!read ? kGray : (word >> n) & 1 ? kRed : kBlack);
    }

    QPushButton* active_;
    QPushButton* exit_;
    QGroupBox* outputs_;
    QLineEdit* total_;
    QLineEdit* select_;
    QComboBox* portBox_;
    QComboBox* saBox_;
    QComboBox* raBox_;
    std::array<Circle*, 16> lamps_{};
    QTimer timer_;
    // What the driver calls are given. Bit t of outputWord_ mirrors check box t, and both start
    // cleared.
    std::uint16_t board_ = 0, port_ = 0, sa_ = 0, ra_ = 0, outputWord_ = 0;
};

// Needs a QApplication and must run before the Panel is built. The resource is registered before
// its files are opened, and the fonts are loaded before Face is made the default.
void SetUp()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = QApplication::style()->standardPalette();
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, kGray);
    QApplication::setPalette(palette);
    RegisterFontFiles();
    for (const char* file :
         {":/diodemo/fonts/DiodemoSans-Regular.ttf", ":/diodemo/fonts/DiodemoSans-Bold.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    QApplication::setFont(Face(10));
}

} // namespace

int main(int argc, char** argv)
{
#ifdef BENCH_PEER_STARTUP
    QApplication application(argc, argv);
    // Made before the panel is shown, so that the first frame cannot slip past it.
    bench::EndAtFirstFrame hook(&application);
    SetUp();
    Panel panel;
    panel.show();
    return QApplication::exec();
#else
    const char* screenshot = nullptr;
    bench::PollOptions options;
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        screenshot = argv[2];
    } else if (!bench::ParsePollOptions(argc, argv, true, options)) {
        std::fputs("usage: bench_peer [--ticks N] [--flip] | --screenshot FILE\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    SetUp();
    // Comes before the Panel, whose constructor already calls the driver.
    bench::QuietDriver();
    Panel panel;
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel)) {
        std::fputs("bench_peer: the window was never exposed\n", stderr);
        return 1;
    }
    // Taken before any click, so the picture shows the panel with polling off.
    if (screenshot != nullptr)
        return panel.grab().save(QString::fromLocal8Bit(screenshot)) ? 0 : 1;
    fake::Driver().inputWord = 0x0F05;
    bench::PollMeter meter;
    // Flipping turns 0x0F05 into 0xF0FA and back, so each flip changes the colour of all 16 lamps.
    meter.Start(options.ticks, [flip = options.flip] {
        if (flip)
            fake::Driver().inputWord = std::uint16_t(~fake::Driver().inputWord);
    });
    // A real click runs ActiveOrStop as a user's would, and the timer it starts then fires inside
    // exec().
    QTest::mouseClick(panel.ActiveButton(), Qt::LeftButton);
    return QApplication::exec();
#endif
}
