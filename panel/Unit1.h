// Unit1: the main form TForm1, its event handlers and the panel state: where
// what the operator does, and each tick of the poll timer, become driver calls.
//
// The window's description (window/Form1.cpp) names each event's handler; the
// platform layer's loader (vcl/FormLoader.cpp) sets the control's event to
// it, and the control runs it under a guard that shows an exception as a
// message box (vcl/Classes.h, vcl/Dialogs.h).
//
//   event                            handler         driver call (driver/QEL.h)
//   the form is created              FormCreate      QEL_DriverInit
//   click on Button1 "Active"        Button1Click    QEL_SendSABoard twice, Timer1 on
//   click on Button1 "Stop"          Button1Click    none; Timer1 off
//   an output box flipped (a click,  CheckBox1Click  QEL_SendSABoard: the whole word
//   a key, a screen reader)
//   port or send address chosen      ePortClick,     none: the address of the
//                                    eSAClick        next send and receive
//   receive address changed          eRAChange       none: likewise
//   Timer1, every 100 ms             Timer1Timer     QEL_ReceiveRABoard, then each
//                                                    indicator's SetBrushColor, which
//                                                    schedules its repaint (vcl/Shape.h)
//   click on Button2 "Exit", or the  FormClose       QEL_DriverClose
//   window closed
#pragma once

#include "vcl/ComboBox.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/Timer.h"

using vcl::TObject;
using vcl::Word;

// The panel state: unit-level words that live for the whole run, 0 at start.
extern Word DriverStatus; // status of the driver's open
extern Word TotalBoard;   // boards the driver found
extern Word PortNo;       // port of every send and receive
extern Word SANo;         // send address
extern Word RANo;         // receive address
extern Word DOData;       // output image: bit n is output n
extern Word ActiveBoard;  // board of every send and receive, taken at each start

/// Returns the panel state to the zeros a new process starts with. The
/// program never needs it; a test does, before each fresh form.
void ResetPanelState();

class TForm1 : public vcl::TForm
{
public:
    explicit TForm1(vcl::TComponent* owner = nullptr);

    vcl::TButton* Button1 = nullptr;
    vcl::TButton* Button2 = nullptr;
    vcl::TGroupBox* GroupBox1 = nullptr;
    vcl::TCheckBox* CheckBox1 = nullptr;
    vcl::TEdit* eTotal = nullptr;
    vcl::TEdit* eSelect = nullptr;
    vcl::TComboBox* ePort = nullptr;
    vcl::TComboBox* eSA = nullptr;
    vcl::TComboBox* eRA = nullptr;
    vcl::TTimer* Timer1 = nullptr;

    // Published: the form description wires events to these by name.
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, vcl::TCloseAction& Action);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void ePortClick(TObject* Sender);
    void eSAClick(TObject* Sender);
    void eRAChange(TObject* Sender);
    void Timer1Timer(TObject* Sender);
};

extern TForm1* Form1;
