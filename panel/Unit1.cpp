#include "panel/Unit1.h"

#include "driver/QEL.h"
#include "vcl/Dialogs.h"
#include "vcl/FormLoader.h"
#include "vcl/Shape.h"
#include "vcl/SysUtils.h"
#include "window/Form1.h"

using namespace vcl;

TForm1* Form1 = nullptr;

Word DriverStatus = 0;
Word TotalBoard = 0;
Word PortNo = 0;
Word SANo = 0;
Word RANo = 0;
Word DOData = 0;
Word ActiveBoard = 0;

void ResetPanelState()
{
    DriverStatus = TotalBoard = PortNo = SANo = RANo = DOData = ActiveBoard = 0;
}

namespace {
// A typed number is converted as a signed 32-bit integer and kept as its low 16 bits.
Word WordOf(const String& text)
{
    return Word(StrToInt(text));
}
} // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner)
{
    Publish(u"FormCreate", &TForm1::FormCreate);
    Publish(u"FormClose", &TForm1::FormClose);
    Publish(u"Button1Click", &TForm1::Button1Click);
    Publish(u"Button2Click", &TForm1::Button2Click);
    Publish(u"CheckBox1Click", &TForm1::CheckBox1Click);
    Publish(u"ePortClick", &TForm1::ePortClick);
    Publish(u"eSAClick", &TForm1::eSAClick);
    Publish(u"eRAChange", &TForm1::eRAChange);
    Publish(u"Timer1Timer", &TForm1::Timer1Timer);
    LoadForm(*this, window::Form1Description());
    Bind(Button1, u"Button1");
    Bind(Button2, u"Button2");
    Bind(GroupBox1, u"GroupBox1");
    Bind(CheckBox1, u"CheckBox1");
    Bind(eTotal, u"eTotal");
    Bind(eSelect, u"eSelect");
    Bind(ePort, u"ePort");
    Bind(eSA, u"eSA");
    Bind(eRA, u"eRA");
    Bind(Timer1, u"Timer1");
}

// --- Start-up and shut-down ----------------------------------------------

void TForm1::FormCreate(TObject*)
{
    Button1->SetCaption(u"Active");
    Button1->SetEnabled(false);
    DriverStatus = QEL_DriverInit(&TotalBoard);
    if (DriverStatus != 0) {
        ShowMessage(u"Device driver Open Error!!");
        return;
    }
    eTotal->SetText(IntToStr(TotalBoard));
    if (TotalBoard == 0) {
        ShowMessage(u"Card Not Found!!");
        return;
    }
    PortNo = WordOf(ePort->Text());
    SANo = WordOf(eSA->Text());
    RANo = WordOf(eRA->Text());
    Button1->SetEnabled(true);
}

void TForm1::FormClose(TObject*, TCloseAction&)
{
    // No tick may follow the close. The outputs stay as last sent.
    Timer1->SetEnabled(false);
    QEL_DriverClose();
}

// --- Run control ---------------------------------------------------------

void TForm1::Button1Click(TObject*)
{
    // The caption is the mode: "Active" offers to start, "Stop" to stop.
    if (Button1->Caption() == u"Active") {
        // First, so that a rejected board number leaves the panel idle.
        ActiveBoard = WordOf(eSelect->Text());
        // The whole output image, twice, to the address now selected.
        CheckBox1Click(CheckBox1);
        CheckBox1Click(CheckBox1);
        Button1->SetCaption(u"Stop");
        Timer1->SetEnabled(true);
        Button2->SetEnabled(false);
        GroupBox1->SetEnabled(true);
        ePort->SetEnabled(false);
        eSA->SetEnabled(false);
        eRA->SetEnabled(false);
    } else {
        Button1->SetCaption(u"Active");
        Timer1->SetEnabled(false);
        Button2->SetEnabled(true);
        GroupBox1->SetEnabled(false);
        ePort->SetEnabled(true);
        eSA->SetEnabled(true);
        eRA->SetEnabled(true);
    }
}

void TForm1::Button2Click(TObject*)
{
    Close();
}

void TForm1::ePortClick(TObject*)
{
    PortNo = WordOf(ePort->Text());
}

void TForm1::eSAClick(TObject*)
{
    SANo = WordOf(eSA->Text());
}

void TForm1::eRAChange(TObject*)
{
    RANo = WordOf(eRA->Text());
}

// --- Outputs -------------------------------------------------------------

void TForm1::CheckBox1Click(TObject* Sender)
{
    auto* box = As<TCheckBox>(Sender);
    const Word mask = Word(1u << (box->Tag & 15));
    DOData = box->Checked() ? Word(DOData | mask) : Word(DOData & ~mask);
    // Always the whole word, never a single bit.
    QEL_SendSABoard(ActiveBoard, PortNo, SANo, DOData);
}

// --- Inputs --------------------------------------------------------------

void TForm1::Timer1Timer(TObject*)
{
    // Zeroed first: a driver that fails may leave the word untouched.
    Word DIData = 0;
    const bool read = QEL_ReceiveRABoard(ActiveBoard, PortNo, RANo, &DIData) == 0;
    for (int n = 0; n < 16; ++n) {
        // Built in place: sixteen names a tick, ten ticks a second.
        InlineString<8> name(u"spIn");
        name.AppendHex(std::uint32_t(n), 2);
        auto* indicator = As<TShape>(FindComponent(name));
        // A failed receive read nothing: grey says "no reading" instead of
        // showing zeros the board never reported.
        indicator->SetBrushColor(!read ? clGray : ((DIData >> n) & 1) ? clRed : clBlack);
    }
}
