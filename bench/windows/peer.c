/* The Win32 peer: the panel's window written by hand in plain C on the Win32
 * API alone, with no layer between, as someone would write it from the same
 * description: the same controls, texts, faces, colours and 100 ms poll
 * through QEL.h, its 16 indicators in an array. The Windows figures judge
 * diodemo.exe against it (bench/windows/run.py). It carries diodemo.exe's
 * manifest, per-monitor DPI awareness included, which a window drawn crisp at
 * 200 % cannot do without. It is an ordinary program: started, it shows the
 * panel until Exit. */
#include <stdlib.h>
#include <windows.h>

/* The driver library's four entries, as driver/QEL.h gives them to C++. */
WORD __stdcall QEL_DriverInit(WORD* totalBoard);
WORD __stdcall QEL_DriverClose(void);
WORD __stdcall QEL_SendSABoard(WORD board, WORD port, WORD sa, WORD data);
WORD __stdcall QEL_ReceiveRABoard(WORD board, WORD port, WORD ra, WORD* data);

#define FORM_COLOUR RGB(64, 128, 128)
#define LIME RGB(0, 255, 0)
#define YELLOW RGB(255, 255, 0)
#define SILVER RGB(192, 192, 192)
#define SETTINGS_COLOUR RGB(128, 128, 255)
#define BLUE RGB(0, 0, 255)
#define WHITE RGB(255, 255, 255)
#define BLACK RGB(0, 0, 0)
#define GRAY RGB(128, 128, 128)
#define RED RGB(255, 0, 0)

/* What a child window is drawn in: its text colour and its background. */
typedef struct
{
    COLORREF text;
    COLORREF back;
    HBRUSH brush;
} Colours;

/* The bounds are in client pixels of the input group. The brush field holds a colour, not a
   handle: PaintCircles turns it into a brush through Brush. */
typedef struct
{
    RECT bounds;
    COLORREF brush;
} Circle;

/* Build fills these before any of them is used by the message loop. GroupProc tells its groups
   apart by comparing with outputs and inputs, so the settings group is simply the one that is
   neither. */
static HWND form, active, exitButton, outputs, inputs, total, select_, ports, sas, ras;
static HWND boxes[16];
static Circle shadows[16], lamps[16];
static HFONT formFont;
static WNDPROC groupProc;
/* The arguments of the driver calls. Bit n of outputWord is check box n; the word survives Stop
   and is sent again at the next start. */
static WORD board, port, sa, ra, outputWord;
/* Brush's cache has room for 16 different colours. The program asks for eight: the form, lime,
   yellow, settings and silver backgrounds, and gray, black and red for the circles. */
static HBRUSH brushes[16];
static COLORREF brushColours[16];
static int brushCount;
static int nextId = 100;

/* Returns one shared brush per colour, made at first use. Callers must not delete it, because
   windows and circles of the same colour hold the same handle. */
static HBRUSH Brush(COLORREF colour)
{
    int i;
    for (i = 0; i < brushCount; ++i) {
        if (brushColours[i] == colour)
            return brushes[i];
    }
    brushColours[brushCount] = colour;
    return brushes[brushCount++] = CreateSolidBrush(colour);
}

static HFONT Font(int height, BOOL bold, BYTE charset)
{
    LOGFONTW log;
    ZeroMemory(&log, sizeof log);
    /* A negative height asks for the character height without internal leading; a positive one
       would mean the whole cell and give smaller letters. */
    log.lfHeight = -height;
    log.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    log.lfCharSet = charset;
    log.lfQuality = DEFAULT_QUALITY;
    log.lfOutPrecision = OUT_RASTER_PRECIS;
    lstrcpyW(log.lfFaceName, L"MS Sans Serif");
    return CreateFontIndirectW(&log);
}

/* Every control is made here, and its Colours hang on GWLP_USERDATA. ChildColours and GroupProc
   follow that pointer at each paint, so the record must live as long as the window, and nothing
   else may use that slot. */
static HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle,
                  int x, int y, int w, int h, HFONT font, COLORREF textColour, COLORREF back)
{
    Colours* colours = (Colours*)malloc(sizeof *colours);
    HWND hwnd = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                parent, (HMENU)(INT_PTR)nextId++, GetModuleHandleW(NULL), NULL);
    colours->text = textColour;
    colours->back = back;
    colours->brush = Brush(back);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)colours);
    SendMessageW(hwnd, WM_SETFONT, (WPARAM)font, FALSE);
    return hwnd;
}

static HWND Label(HWND parent, const wchar_t* text, int x, int y, int w, int h, HFONT font,
                  COLORREF colour, COLORREF back)
{
    return Child(parent, L"STATIC", text, SS_LEFT | SS_NOPREFIX, 0, x, y, w, h, font, colour, back);
}

static HWND Combo(HWND parent, int y, int first, int last, int id)
{
    /* The list shows at most eight rows. A combo box's height includes its dropped list, so 0 to 1
       gives 21 + 2 * 13 + 2 = 49 pixels and 0 to 7 gives 127. */
    const int rows = last - first + 1 > 8 ? 8 : last - first + 1;
    const int height = 21 + rows * 13 + 2;
    wchar_t text[8];
    COMBOBOXINFO info;
    int n;
    HWND combo =
        Child(parent, L"COMBOBOX", L"", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0,
              64, y, 65, height, formFont, GetSysColor(COLOR_WINDOWTEXT), SILVER);
    /* Replaces the number Child gave, since GroupProc recognises the three boxes by 2001 to 2003. */
    SetWindowLongPtrW(combo, GWLP_ID, id);
    for (n = first; n <= last; ++n) {
        wsprintfW(text, L"%d", n);
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)text);
    }
    /* Item -1 is the closed field, not a list row. Its height leaves out the borders: with an edge
       of 2 pixels it is 21 - 6 = 15, which keeps the box 21 high. */
    SendMessageW(combo, CB_SETITEMHEIGHT, (WPARAM)-1, 21 - (2 * GetSystemMetrics(SM_CYEDGE) + 2));
    SendMessageW(combo, CB_SETITEMHEIGHT, 0, 13);
    SetWindowPos(combo, NULL, 0, 0, 65, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    /* Selecting by message sends no CBN_SELCHANGE, so port, sa and ra are not set from here; main
       reads them from the boxes' texts. */
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    wsprintfW(text, L"%d", first);
    SetWindowTextW(combo, text);
    /* The field is drawn in the box's colours. */
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(combo, &info) && info.hwndItem)
        SetWindowLongPtrW(info.hwndItem, GWLP_USERDATA, GetWindowLongPtrW(combo, GWLP_USERDATA));
    return combo;
}

/* Reads the leading decimal number. Empty or non-numeric text gives 0, and the cast keeps the low
   16 bits, so "65537" becomes 1. */
static WORD NumberOf(HWND hwnd)
{
    wchar_t text[32];
    GetWindowTextW(hwnd, text, 32);
    return (WORD)wcstol(text, NULL, 10);
}

/* WM_CTLCOLOR*: the colours the child (or, for a combo box's field and
 * list, its box) was made with. */
static BOOL ChildColours(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    HWND control = (HWND)lParam;
    Colours* colours;
    if (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLOREDIT && message != WM_CTLCOLORBTN &&
        message != WM_CTLCOLORLISTBOX)
        return FALSE;
    colours = (Colours*)GetWindowLongPtrW(control, GWLP_USERDATA);
    if (colours == NULL)
        colours = (Colours*)GetWindowLongPtrW(GetParent(control), GWLP_USERDATA);
    /* With no record on the control or its parent, the caller falls back to default drawing. That
       also covers messages sent while CreateWindowExW runs, before Child has stored the pointer. */
    if (colours == NULL)
        return FALSE;
    SetTextColor((HDC)wParam, colours->text);
    SetBkColor((HDC)wParam, colours->back);
    *result = (LRESULT)colours->brush;
    return TRUE;
}

static void PaintCircles(HDC dc, const Circle* circles, int count)
{
    static HPEN pen;
    int i;
    /* The outline pen is made on the first call and kept for all later ones. */
    if (pen == NULL)
        pen = CreatePen(PS_INSIDEFRAME, 1, BLACK);
    SelectObject(dc, pen);
    for (i = 0; i < count; ++i) {
        const RECT* r = &circles[i].bounds;
        SelectObject(dc, Brush(circles[i].brush));
        Ellipse(dc, r->left, r->top, r->right, r->bottom);
    }
}

/* A group box in its own colour, caption included, with the classic etched
 * frame; the input group also draws the circles. */
static LRESULT CALLBACK GroupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result;
    /* WM_PAINT fills the whole client area itself, so erasing first would only add flicker. */
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_NCHITTEST)
        return HTCLIENT;
    if (message == WM_PAINT) {
        const Colours* colours = (const Colours*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client, frame, caption;
        TEXTMETRICW metrics;
        wchar_t text[64];
        int length;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, colours->brush);
        SelectObject(dc, formFont);
        GetTextMetricsW(dc, &metrics);
        frame = client;
        /* The frame starts half a text line down, so that the caption straddles its top edge. The
           caption is drawn afterwards with an opaque background, which blanks the line behind the
           letters. */
        frame.top = metrics.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        length = GetWindowTextW(hwnd, text, 64);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, colours->back);
        SetTextColor(dc, IsWindowEnabled(hwnd) ? GetSysColor(COLOR_WINDOWTEXT)
                                               : GetSysColor(COLOR_GRAYTEXT));
        SetRect(&caption, 8, 0, client.right - 8, metrics.tmHeight);
        DrawTextW(dc, text, length, &caption, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        if (hwnd == inputs) {
            int i;
            for (i = 0; i < 16; ++i) {
                /* The shadow goes first because the lamp overlaps it. The order within each pair
                   matters, or the shadow would cover part of the lamp. */
                PaintCircles(dc, &shadows[i], 1);
                PaintCircles(dc, &lamps[i], 1);
            }
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    /* A check box notifies its parent, which is this group and not the form, so clicks have to be
       handled here. */
    if (message == WM_COMMAND && hwnd == outputs && HIWORD(wParam) == BN_CLICKED) {
        /* Build numbers the boxes from 1000: box 1005 gives bit 5, which sets or clears 0x0020 in
           outputWord. The whole word is then sent, not just the changed bit. */
        const int bit = LOWORD(wParam) - 1000;
        if (bit >= 0 && bit < 16) {
            if (SendMessageW((HWND)lParam, BM_GETCHECK, 0, 0) == BST_CHECKED)
                outputWord |= (WORD)(1u << bit);
            else
                outputWord &= (WORD) ~(1u << bit);
            QEL_SendSABoard(board, port, sa, outputWord);
        }
        return 0;
    }
    /* In the settings group a list choice is read by index, as the field's text is not yet updated
       at CBN_SELCHANGE. The RA list begins at 8, so index 3 means 11. Typed RA text is already in
       place at CBN_EDITCHANGE and is read as a number. */
    if (message == WM_COMMAND && hwnd != outputs && hwnd != inputs) {
        if (LOWORD(wParam) == 2001 && HIWORD(wParam) == CBN_SELCHANGE)
            port = (WORD)SendMessageW(ports, CB_GETCURSEL, 0, 0);
        else if (LOWORD(wParam) == 2002 && HIWORD(wParam) == CBN_SELCHANGE)
            sa = (WORD)SendMessageW(sas, CB_GETCURSEL, 0, 0);
        else if (LOWORD(wParam) == 2003 && HIWORD(wParam) == CBN_SELCHANGE)
            ra = (WORD)(8 + SendMessageW(ras, CB_GETCURSEL, 0, 0));
        else if (LOWORD(wParam) == 2003 && HIWORD(wParam) == CBN_EDITCHANGE)
            ra = NumberOf(ras);
        return 0;
    }
    if (ChildColours(message, wParam, lParam, &result))
        return result;
    return CallWindowProcW(groupProc, hwnd, message, wParam, lParam);
}

/* Needs form and formFont set beforehand. WS_CLIPCHILDREN keeps the fill in GroupProc's WM_PAINT
   from painting over the controls inside. */
static HWND Group(const wchar_t* caption, int x, int y, int w, int h, COLORREF colour, BOOL enabled)
{
    HWND group =
        Child(form, L"BUTTON", caption,
              BS_GROUPBOX | WS_CLIPCHILDREN | WS_TABSTOP | (enabled ? 0 : WS_DISABLED),
              WS_EX_CONTROLPARENT, x, y, w, h, formFont, GetSysColor(COLOR_WINDOWTEXT), colour);
    /* All groups are of the BUTTON class and get the same old procedure back, so one variable
       serves them all. */
    groupProc = (WNDPROC)SetWindowLongPtrW(group, GWLP_WNDPROC, (LONG_PTR)GroupProc);
    return group;
}

/* The button's caption is the only record of whether polling runs: "Active" means stopped.
   Changing that text in Build means changing it here too. */
static void ActiveOrStop(void)
{
    wchar_t caption[16];
    BOOL start;
    int i;
    GetWindowTextW(active, caption, 16);
    start = lstrcmpW(caption, L"Active") == 0;
    if (start) {
        /* The board number is read only at a start; a number typed while polling waits for the
           next one. */
        board = NumberOf(select_);
        QEL_SendSABoard(board, port, sa, outputWord);
        QEL_SendSABoard(board, port, sa, outputWord);
        SetTimer(form, 1, 100, NULL);
    } else {
        KillTimer(form, 1);
    }
    SetWindowTextW(active, start ? L"Stop" : L"Active");
    EnableWindow(exitButton, !start);
    EnableWindow(outputs, start);
    /* Disabling the group blocks input to its boxes but does not grey them, so each is disabled as
       well. */
    for (i = 0; i < 16; ++i)
        EnableWindow(boxes[i], start);
    /* The caption's colour follows the group's enabled state, so the group must be repainted. */
    InvalidateRect(outputs, NULL, FALSE);
    /* These stay locked while polling, which keeps port, sa and ra constant between ticks. */
    EnableWindow(ports, !start);
    EnableWindow(sas, !start);
    EnableWindow(ras, !start);
}

static void Poll(void)
{
    WORD word = 0;
    const BOOL read = QEL_ReceiveRABoard(board, port, ra, &word) == 0;
    int n;
    for (n = 0; n < 16; ++n) {
        /* A failed read turns all lamps gray. Otherwise bit n drives lamp n: a word of 0x0005
           makes lamps 0 and 2 red and the rest black. */
        const COLORREF colour = !read ? GRAY : (word >> n) & 1 ? RED : BLACK;
        /* Only a lamp whose colour changed is invalidated, so steady inputs cause no painting. */
        if (lamps[n].brush != colour) {
            lamps[n].brush = colour;
            InvalidateRect(inputs, &lamps[n].bounds, FALSE);
        }
    }
}

static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result;
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect((HDC)wParam, &client, Brush(FORM_COLOUR));
        return 1;
    }
    case WM_COMMAND:
        if ((HWND)lParam == active && HIWORD(wParam) == BN_CLICKED)
            ActiveOrStop();
        else if ((HWND)lParam == exitButton && HIWORD(wParam) == BN_CLICKED)
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_TIMER:
        Poll();
        return 0;
    case WM_CLOSE:
        /* The timer stops before the driver closes, so that no later tick polls a closed driver. */
        KillTimer(hwnd, 1);
        QEL_DriverClose();
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    if (ChildColours(message, wParam, lParam, &result))
        return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

static void Build(void)
{
    static const wchar_t* const outputDigits[2] = {
        L" 0       1       2      3       4       5      6      7",
        L" 8      9       A       B      C      D      E       F"};
    HFONT small = Font(11, FALSE, ANSI_CHARSET), bold13 = Font(13, TRUE, DEFAULT_CHARSET);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    HWND settings;
    WNDCLASSEXW cls;
    RECT r = {0, 0, 455, 265};
    int t;

    /* Must come before the first Group or Combo call, as both use formFont. */
    formFont = Font(10, FALSE, DEFAULT_CHARSET);
    ZeroMemory(&cls, sizeof cls);
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = FormProc;
    cls.hInstance = GetModuleHandleW(NULL);
    cls.hCursor = LoadCursorW(NULL, IDC_ARROW);
    cls.hIcon = LoadIconW(NULL, IDI_APPLICATION);
    cls.lpszClassName = L"bench.Peer";
    RegisterClassExW(&cls);
    /* Grows the rectangle by frame and title bar, so that the client area, not the window, is 455
       by 265. */
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
    form = CreateWindowExW(WS_EX_CONTROLPARENT, cls.lpszClassName, L"DI / DO Demo ",
                           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 290, 215, r.right - r.left,
                           r.bottom - r.top, NULL, NULL, cls.hInstance, NULL);

    active = Child(form, L"BUTTON", L"Active", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 299,
                   183, 86, 58, Font(15, TRUE, ANSI_CHARSET), BLACK, FORM_COLOUR);
    exitButton = Child(form, L"BUTTON", L"Exit", BS_PUSHBUTTON | WS_TABSTOP, 0, 392, 184, 57, 57,
                       Font(16, FALSE, ANSI_CHARSET), BLACK, FORM_COLOUR);

    outputs = Group(L" Digital Output Set ", 19, 11, 266, 104, LIME, FALSE);
    Label(outputs, outputDigits[0], 39, 20, 189, 13, small, BLUE, LIME);
    Label(outputs, outputDigits[1], 39, 59, 192, 13, small, BLUE, LIME);
    for (t = 0; t < 16; ++t) {
        /* Two rows of eight: box 10 falls in column 2, row 1, at x = 39 + 52 = 91 and y = 39 + 39
           = 78. */
        boxes[t] = Child(outputs, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 0,
                         39 + 26 * (t % 8), 39 + 39 * (t / 8), 14, 14, formFont, text, LIME);
        SetWindowLongPtrW(boxes[t], GWLP_ID, 1000 + t);
    }

    inputs = Group(L" Digital Input Status ", 19, 130, 266, 110, YELLOW, TRUE);
    for (t = 0; t < 16; ++t) {
        const int x = 39 + 26 * (t % 8), y = 39 + 39 * (t / 8);
        /* Circles of the rectangles' shorter side, centred along the longer. */
        SetRect(&shadows[t].bounds, x, y + 7, x + 13, y + 20);
        shadows[t].brush = GRAY;
        /* The lamp sits 4 pixels right of its shadow and 2 above it, and is 14 pixels wide against
           13. */
        SetRect(&lamps[t].bounds, x + 4, y + 5, x + 18, y + 19);
        lamps[t].brush = BLACK;
    }
    Label(inputs, L"0       1       2      3       4      5       6      7", 46, 20, 186, 13, small,
          BLUE, YELLOW);
    Label(inputs, L"8      9       A       B      C      D      E      F ", 46, 65, 189, 13, small,
          BLUE, YELLOW);

    settings = Group(L" Board Setting ", 298, 15, 151, 162, SETTINGS_COLOUR, TRUE);
    Label(settings, L"TotalBoard : ", 9, 20, 61, 13, small, WHITE, SETTINGS_COLOUR);
    Label(settings, L"ActiveBoard : ", 4, 49, 67, 13, small, WHITE, SETTINGS_COLOUR);
    Label(settings, L"Port : ", 24, 80, 41, 16, bold13, WHITE, SETTINGS_COLOUR);
    Label(settings, L"SAn :", 24, 104, 37, 16, bold13, WHITE, SETTINGS_COLOUR);
    Label(settings, L"RAn :", 24, 128, 38, 16, bold13, WHITE, SETTINGS_COLOUR);
    total = Child(settings, L"EDIT", L"0", ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED,
                  WS_EX_CLIENTEDGE, 72, 15, 46, 21, formFont, text, YELLOW);
    select_ = Child(settings, L"EDIT", L"0", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 72, 43,
                    46, 21, formFont, text, LIME);
    ports = Combo(settings, 80, 0, 1, 2001);
    sas = Combo(settings, 104, 0, 7, 2002);
    ras = Combo(settings, 128, 8, 15, 2003);
}

int main(void)
{
    WORD boards = 0;
    HWND first;
    MSG msg;
    /* The controls must exist before the driver is opened, because the result goes into total and
       active. If opening fails or finds no board, the panel still appears, with Active left
       disabled. */
    Build();
    if (QEL_DriverInit(&boards) != 0) {
        MessageBoxW(NULL, L"Device driver Open Error!!", L"Peer", MB_OK);
    } else {
        wchar_t text[8];
        wsprintfW(text, L"%u", boards);
        SetWindowTextW(total, text);
        if (boards == 0) {
            MessageBoxW(NULL, L"Card Not Found!!", L"Peer", MB_OK);
        } else {
            port = NumberOf(ports);
            sa = NumberOf(sas);
            ra = NumberOf(ras);
            EnableWindow(active, TRUE);
        }
    }
    ShowWindow(form, SW_SHOW);
    UpdateWindow(form);
    /* Finds the first enabled tab stop, going into the groups because they carry
       WS_EX_CONTROLPARENT. */
    first = GetNextDlgTabItem(form, NULL, FALSE);
    if (first != NULL)
        SetFocus(first);
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        /* Only key messages go through IsDialogMessageW, which provides Tab and arrow navigation;
           one it handles must not be dispatched again. */
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && IsDialogMessageW(form, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
