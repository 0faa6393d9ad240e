/* Starts a program as a user does and measures it from outside, for the
 * Windows figures (run.py), so that the programs measured are the ones users
 * start, with nothing of the benchmark in them:
 *
 *   bench_win_start start PROGRAM [ARG...]   (and likewise below) prints
 *                                       "ready MS": from the process's creation
 *                                       to its first wait for input, every
 *                                       window painted (WaitForInputIdle); then
 *                                       waits for a line on its input, so that
 *                                       the runner can read the CPU time the
 *                                       program took to get there
 *   bench_win_start shot FILE PROGRAM   then writes the main window's client
 *                                       area, as the screen shows it, to FILE
 *                                       (a 24-bit BMP)
 *   bench_win_start poll S PROGRAM      then clicks its "Active" button and
 *                                       prints "begin" after a second's warm-up
 *                                       and "end" S seconds later
 *
 * Each then closes the program's window and waits for it to end. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static DWORD target;
static HWND found;

static BOOL CALLBACK FindMain(HWND hwnd, LPARAM unused)
{
    DWORD process = 0;
    (void)unused;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == target && IsWindowVisible(hwnd) && GetParent(hwnd) == NULL) {
        found = hwnd;
        return FALSE;
    }
    return TRUE;
}

static BOOL CALLBACK FindActive(HWND hwnd, LPARAM unused)
{
    wchar_t text[16];
    (void)unused;
    if (GetWindowTextW(hwnd, text, 16) > 0 && lstrcmpW(text, L"Active") == 0) {
        found = hwnd;
        return FALSE;
    }
    return TRUE;
}

static double Ms(void)
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return (double)count.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

static int Shot(HWND window, const char* file)
{
    RECT client;
    POINT origin = {0, 0};
    BITMAPINFO info;
    BITMAPFILEHEADER header;
    void* bits = NULL;
    HDC screen, memory;
    HBITMAP bitmap;
    FILE* out;
    int width, height, size;
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    width = client.right;
    height = client.bottom;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    screen = GetDC(NULL);
    memory = CreateCompatibleDC(screen);
    bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    size = ((width * 3 + 3) & ~3) * height;
    ZeroMemory(&header, sizeof header);
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + (DWORD)size;
    out = fopen(file, "wb");
    if (out == NULL)
        return 1;
    fwrite(&header, sizeof header, 1, out);
    fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    fwrite(bits, (size_t)size, 1, out);
    fclose(out);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(NULL, screen);
    return 0;
}

int main(int argc, char** argv)
{
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    const char* mode;
    const char* program;
    char line[4096] = "";
    double begin;
    int status = 0, at, i;
    if (argc < 3 || (strcmp(argv[1], "start") != 0 && argc < 4)) {
        fputs("usage: bench_win_start start PROGRAM | shot FILE PROGRAM | poll S PROGRAM\n",
              stderr);
        return 2;
    }
    mode = argv[1];
    at = strcmp(mode, "start") == 0 ? 2 : 3;
    program = argv[at];
    /* The program's own command line: its name, then the arguments given. */
    for (i = at; i < argc; ++i) {
        if (strlen(line) + strlen(argv[i]) + 4 > sizeof line)
            return 2;
        strcat(line, i > at ? " \"" : "\"");
        strcat(line, argv[i]);
        strcat(line, "\"");
    }
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    begin = Ms();
    if (!CreateProcessA(program, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "bench_win_start: cannot start %s (%lu)\n", program, GetLastError());
        return 1;
    }
    if (WaitForInputIdle(process.hProcess, 60000) != 0) {
        fputs("bench_win_start: the program never waited for input\n", stderr);
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    printf("ready %.3f\n", Ms() - begin);
    fflush(stdout);
    target = process.dwProcessId;
    EnumWindows(FindMain, 0);
    if (found == NULL) {
        fputs("bench_win_start: the program shows no window\n", stderr);
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    {
        HWND main = found;
        if (strcmp(mode, "shot") == 0) {
            status = Shot(main, argv[2]);
        } else if (strcmp(mode, "start") == 0) {
            char answer[8];
            if (fgets(answer, sizeof answer, stdin) == NULL)
                status = 1;
        } else if (strcmp(mode, "poll") == 0) {
            found = NULL;
            EnumChildWindows(main, FindActive, 0);
            if (found == NULL) {
                fputs("bench_win_start: no \"Active\" button\n", stderr);
                status = 1;
            } else {
                SendMessageW(found, BM_CLICK, 0, 0);
                Sleep(1000);
                printf("begin\n");
                fflush(stdout);
                Sleep((DWORD)atoi(argv[2]) * 1000);
                printf("end\n");
                fflush(stdout);
            }
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        status = 1;
    }
    return status;
}
