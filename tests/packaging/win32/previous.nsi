; The installer as the previous package (0.1.0) had it, built from the same
; files to upgrade from in the installer test: classic pages, the simulator
; written over whatever QEL.DLL was there.
;
; The Windows installer of diodemo, built by makensis (./dev windows-package):
; the program and the simulated board set into Program Files, a Start menu
; entry, and an uninstaller that removes exactly what this put there.
;
;   makensis -DVERSION=0.1.0 -DSTAGE=dir -DOUTFILE=setup.exe diodemo.nsi
Unicode true
SetCompressor /SOLID lzma
Name "diodemo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\diodemo"
RequestExecutionLevel admin
ShowInstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\diodemo"

; The first page says where the board maker's QEL.DLL goes.
PageEx license
    LicenseText "Your board's driver" "Next"
    LicenseData "${STAGE}\BOARD-DRIVER.txt"
PageExEnd
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "diodemo"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "${STAGE}\diodemo.exe"
    File "${STAGE}\QEL.DLL"
    File "${STAGE}\README.txt"
    File "${STAGE}\BOARD-DRIVER.txt"
    SetOutPath "$INSTDIR\licences"
    File "${STAGE}\licences\*.txt"
    SetOutPath "$INSTDIR"
    CreateDirectory "$SMPROGRAMS\diodemo"
    CreateShortcut "$SMPROGRAMS\diodemo\diodemo.lnk" "$INSTDIR\diodemo.exe"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "diodemo"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The diodemo developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Each file by name, so that a board maker's QEL.DLL put in its place goes
; too, and nothing else a user left in the folder does.
Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\diodemo\diodemo.lnk"
    RMDir "$SMPROGRAMS\diodemo"
    Delete "$INSTDIR\licences\*.txt"
    RMDir "$INSTDIR\licences"
    Delete "$INSTDIR\diodemo.exe"
    Delete "$INSTDIR\QEL.DLL"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\BOARD-DRIVER.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
