; The Windows installer of Orvalen, built by scripts/package-windows.sh:
;   makensis -DVERSION=1.0 -DLIST=<files.nsh> -DOUTFILE=<setup.exe> orvalen.nsi
; where files.nsh defines the macros InstallFiles (a File line for each file of the portable
; folder) and RemoveFiles (a Delete line for each of the same names).
; It installs the program and its sample materials into Program Files\Orvalen, with a Start-menu
; entry and an uninstaller listed among the installed programs. The uninstaller removes exactly
; the files it installed: a study folder, and every record the program wrote (in registro\ of
; the study folder, Documents\Orvalen for an installed program), stay where they are.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "${LIST}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalen"

Name "Orvalen ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Orvalen"
ShowInstDetails show
ShowUninstDetails show

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Section "Orvalen"
    SetShellVarContext all
    SetRegView 64
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\desinstalar.exe"
    CreateShortcut "$SMPROGRAMS\Orvalen.lnk" "$INSTDIR\orvalen.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Orvalen ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvalen.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    SetRegView 64
    ; Only what was installed, by name: a registro\ or any other file the program or a researcher
    ; put here stays, and so does the folder that holds it.
    !insertmacro RemoveFiles
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Orvalen.lnk"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
