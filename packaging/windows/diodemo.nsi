; The Windows installer of diodemo, built by makensis (make-package): the
; program, its simulated board set and the user's README into the folder
; Windows gives 32-bit programs (every user, with an administrator) or into
; the user's own programs folder (no administrator), a Start menu folder, and
; an uninstaller with its entry under installed programs.
;
; A QEL.DLL in the folder that is not diodemo's simulator is the user's board
; driver: it is never replaced nor removed. The simulator is told by its
; version resource's InternalName, which no board maker's DLL has.
;
;   makensis -DVERSION_H=build/generated/diodemo/Version.h -DSTAGE=dir
;            -DICON=diodemo.ico -DOUTFILE=setup.exe diodemo.nsi
Unicode true
SetCompressor /SOLID lzma
ManifestDPIAware true

; The project's one version and names, from the header CMake writes.
!searchparse /file "${VERSION_H}" '#define DIODEMO_VERSION "' VERSION '"'
!searchparse /file "${VERSION_H}" '#define DIODEMO_COMPANY "' COMPANY '"'
!searchparse /file "${VERSION_H}" '#define DIODEMO_COPYRIGHT "' COPYRIGHT '"'
!searchparse /file "${VERSION_H}" '#define DIODEMO_SIMULATOR_NAME "' SIMULATOR_NAME '"'
!searchparse "${VERSION}" "" VERSION_MAJOR "." VERSION_MINOR "." VERSION_PATCH
; Held by the running panel and qel (app/Running.h); the window class is the
; form's (vcl/win32/Form.cpp), which a diodemo older than the mutex has too.
!define RUNNING_MUTEX "diodemo-running"
!define WINDOW_CLASS "diodemo.Form"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\diodemo"
!define MENU_FOLDER "$SMPROGRAMS\diodemo"

Name "diodemo ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "diodemo ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.0"
VIFileVersion "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.0"
VIAddVersionKey /LANG=1033 "ProductName" "diodemo"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "FileDescription" "diodemo ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

; Every user (Program Files, needs an administrator) or this user alone
; (%LOCALAPPDATA%\Programs\diodemo); /AllUsers and /CurrentUser choose on
; the command line. An earlier install's folder is offered again.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "diodemo"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include nsDialogs.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "This installs diodemo ${VERSION}, a panel that drives the 16 digital outputs and shows the 16 digital inputs of an I/O board through the board maker's driver, QEL.DLL.$\r$\n$\r$\ndiodemo comes with a simulated board set, so that it runs without a board. A QEL.DLL of your board already in diodemo's folder is kept as it is.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licences\diodemo.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
Page custom BoardDriverPage
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\diodemo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run diodemo"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

Var Kept ; the uninstaller's confirm page: what stays
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$Kept"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Whether the file $R0 is diodemo's simulator: $R1 is 1 when its version
; resource's InternalName and ProductName are the simulator's, 0 otherwise
; (no such file, no version resource, another name).
!macro IS_OUR_SIMULATOR UN
Function ${UN}IsOurSimulator
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    Push $R6
    StrCpy $R1 0
    System::Call 'version::GetFileVersionInfoSizeW(w R0, *i 0) i .R2'
    ${If} $R2 > 0
        System::Alloc $R2
        Pop $R3
        System::Call 'version::GetFileVersionInfoW(w R0, i 0, i R2, p R3) i .R4'
        ${If} $R4 <> 0
            System::Call 'version::VerQueryValueW(p R3, w "\StringFileInfo\040904B0\InternalName", *p .R5, *i .R6) i .R4'
            ${If} $R4 <> 0
                System::Call 'kernel32::lstrcpynW(w .R6, p R5, i 64)'
                ${If} $R6 == "${SIMULATOR_NAME}"
                    System::Call 'version::VerQueryValueW(p R3, w "\StringFileInfo\040904B0\ProductName", *p .R5, *i .R6) i .R4'
                    ${If} $R4 <> 0
                        System::Call 'kernel32::lstrcpynW(w .R6, p R5, i 64)'
                        ${If} $R6 == "diodemo"
                            StrCpy $R1 1
                        ${EndIf}
                    ${EndIf}
                ${EndIf}
            ${EndIf}
        ${EndIf}
        System::Free $R3
    ${EndIf}
    Pop $R6
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
FunctionEnd
!macroend
!insertmacro IS_OUR_SIMULATOR ""
!insertmacro IS_OUR_SIMULATOR "un."

; Before any file is touched: while diodemo or qel runs (the mutex, or the
; panel's window),
; the user closes it and retries, or cancels. A silent run cancels, and
; exits with 2, the files as they were.
!macro REFUSE_WHILE_RUNNING UN
Function ${UN}RefuseWhileRunning
    Push $0
    retry:
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
        ${If} $0 P<> 0
            System::Call 'kernel32::CloseHandle(p r0)'
        ${Else}
            FindWindow $0 "${WINDOW_CLASS}"
        ${EndIf}
        ${If} $0 P<> 0
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "diodemo or qel is running. Close it, then press Retry.$\r$\n$\r$\nCancel stops here: no file of diodemo is changed." /SD IDCANCEL IDRETRY retry
            DetailPrint "diodemo or qel is running: nothing was changed."
            SetErrorLevel 2
            Pop $0
            Abort
        ${EndIf}
    Pop $0
FunctionEnd
!macroend
!insertmacro REFUSE_WHILE_RUNNING ""
!insertmacro REFUSE_WHILE_RUNNING "un."

Function .onInit
    !insertmacro MULTIUSER_INIT
FunctionEnd

; The uninstaller takes the mode of the install it belongs to: the one whose
; entry names its folder.
Function un.onInit
    !insertmacro MULTIUSER_UNINIT
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        Call un.MultiUser.InstallMode.CurrentUser
    ${Else}
        ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $0 == $INSTDIR
            Call un.MultiUser.InstallMode.AllUsers
        ${EndIf}
    ${EndIf}
    StrCpy $R0 "$INSTDIR\QEL.DLL"
    Call un.IsOurSimulator
    StrCpy $Kept "diodemo will be removed from the folder below: the program, its simulator, its texts and its Start menu entries."
    ${If} ${FileExists} "$INSTDIR\QEL.DLL"
    ${AndIf} $R1 = 0
        StrCpy $Kept "$Kept Your board's QEL.DLL stays in the folder."
    ${EndIf}
    StrCpy $Kept "$Kept Any file you put there yourself stays too."
FunctionEnd

; Where the board's DLL goes: in the folder just chosen.
Var BoardDriverText
Function BoardDriverPage
    !insertmacro MUI_HEADER_TEXT "Your board's driver" "Where your board's QEL.DLL goes"
    nsDialogs::Create 1018
    Pop $0
    ${If} $0 == error
        Abort
    ${EndIf}
    StrCpy $BoardDriverText "diodemo talks to your board only through the board maker's driver, QEL.DLL. Copy the 32-bit QEL.DLL that came with your board into this folder, beside diodemo.exe:$\r$\n$\r$\n        $INSTDIR$\r$\n$\r$\n"
    ${If} $MultiUser.InstallMode == AllUsers
        StrCpy $BoardDriverText "$BoardDriverText(Writing into this folder needs an administrator.)$\r$\n"
    ${EndIf}
    StrCpy $R0 "$INSTDIR\QEL.DLL"
    Call IsOurSimulator
    ${If} ${FileExists} "$INSTDIR\QEL.DLL"
    ${AndIf} $R1 = 0
        StrCpy $BoardDriverText "$BoardDriverTextThe folder already holds a QEL.DLL that is not diodemo's simulator: it is kept, and diodemo goes on using it."
    ${Else}
        StrCpy $BoardDriverText "$BoardDriverTextUntil you do, diodemo runs on the simulated boards installed with it."
    ${EndIf}
    StrCpy $BoardDriverText "$BoardDriverText$\r$\n$\r$\nThe simulator stays installed in the folder's simulator subfolder: the Start menu's $\"diodemo (simulated boards)$\" runs diodemo on it, whatever QEL.DLL is beside diodemo.exe. The uninstaller never removes your board's QEL.DLL."
    ${NSD_CreateLabel} 0 0 100% 100% "$BoardDriverText"
    Pop $0
    nsDialogs::Show
FunctionEnd

Section "diodemo"
    Call RefuseWhileRunning
    SetOutPath "$INSTDIR"
    File "${STAGE}\diodemo.exe"
    File "${STAGE}\qel.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\BOARD-DRIVER.txt"
    ; The simulator only where no QEL.DLL is, or where the one there is an
    ; earlier copy of it; a board's is the user's.
    StrCpy $R0 "$INSTDIR\QEL.DLL"
    Call IsOurSimulator
    ${If} ${FileExists} "$INSTDIR\QEL.DLL"
    ${AndIf} $R1 = 0
        DetailPrint "Kept your board's QEL.DLL: $INSTDIR\QEL.DLL"
    ${Else}
        File "${STAGE}\QEL.DLL"
    ${EndIf}
    ; The way back to the simulated boards with a board's DLL in place: the
    ; program beside the simulator in a folder of their own, where Windows
    ; finds that QEL.DLL first.
    SetOutPath "$INSTDIR\simulator"
    File "${STAGE}\simulator\diodemo.exe"
    File "${STAGE}\simulator\QEL.DLL"
    SetOutPath "$INSTDIR\licences"
    File "${STAGE}\licences\diodemo.txt"
    File "${STAGE}\licences\gcc-runtime.txt"
    File "${STAGE}\licences\mingw-w64-runtime.txt"
    SetOutPath "$INSTDIR"

    CreateDirectory "${MENU_FOLDER}"
    CreateShortcut "${MENU_FOLDER}\diodemo.lnk" "$INSTDIR\diodemo.exe" "" "$INSTDIR\diodemo.exe" 0
    CreateShortcut "${MENU_FOLDER}\diodemo (simulated boards).lnk" "$INSTDIR\simulator\diodemo.exe" "" \
        "$INSTDIR\simulator\diodemo.exe" 0
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The entry under installed programs, in the install's own hive (SHCTX:
    ; HKLM for every user, HKCU for this user).
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "diodemo"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\diodemo.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Each file by name, and QEL.DLL only while it is still the simulator: a
; board's DLL and whatever else the user put in the folder stay, and so does
; the folder then. A file that cannot be removed keeps the entry, so that the
; uninstall can be run again.
Section "Uninstall"
    Call un.RefuseWhileRunning
    ClearErrors
    Delete "${MENU_FOLDER}\diodemo.lnk"
    Delete "${MENU_FOLDER}\diodemo (simulated boards).lnk"
    Delete "$INSTDIR\diodemo.exe"
    Delete "$INSTDIR\qel.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\BOARD-DRIVER.txt"
    StrCpy $R0 "$INSTDIR\QEL.DLL"
    Call un.IsOurSimulator
    ${If} $R1 = 1
        Delete "$INSTDIR\QEL.DLL"
    ${ElseIf} ${FileExists} "$INSTDIR\QEL.DLL"
        DetailPrint "Kept your board's QEL.DLL: $INSTDIR\QEL.DLL"
    ${EndIf}
    StrCpy $R0 "$INSTDIR\simulator\QEL.DLL"
    Call un.IsOurSimulator
    ${If} $R1 = 1
        Delete "$INSTDIR\simulator\QEL.DLL"
    ${EndIf}
    Delete "$INSTDIR\simulator\diodemo.exe"
    Delete "$INSTDIR\licences\diodemo.txt"
    Delete "$INSTDIR\licences\gcc-runtime.txt"
    Delete "$INSTDIR\licences\mingw-w64-runtime.txt"
    ${If} ${Errors}
        MessageBox MB_OK|MB_ICONSTOP "Some of diodemo's files could not be removed. Close what uses them and run the uninstaller again." /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "${MENU_FOLDER}"
    RMDir "$INSTDIR\simulator"
    RMDir "$INSTDIR\licences"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
