; The Windows installer of Orvalen, built by scripts/package-windows.sh:
;   makensis -DVERSION=1.0 -DLIST=<files.nsh> -DOUTFILE=<setup.exe> orvalen.nsi
; where files.nsh defines the macros InstallFiles (a File line for each file of the portable
; folder) and RemoveFiles (a Delete line for each of the same names).
; It installs the programs (orvalen.exe, orvalen-dados.exe) and the sample materials, with
; Start-menu entries for both ("Orvalen", "Orvalen – juntar dados") and an uninstaller
; listed among the installed programs: for every user, in Program Files\Orvalen, when it runs
; elevated (as administrator); otherwise for the current user alone, in the user's own programs
; folder (%LOCALAPPDATA%\Programs\Orvalen), which needs no administrator. /AllUsers or
; /CurrentUser on its command line choose instead (/AllUsers needs an elevated installer); /S
; installs without questions either way. The uninstaller removes exactly the files it installed:
; a study folder, and every record the program wrote (in registro\ of the study folder,
; Documents\Orvalen for an installed program), stay where they are.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${LIST}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalen"

Name "Orvalen ${VERSION}"
OutFile "${OUTFILE}"
; Chosen in .onInit, by who runs the installer.
InstallDir "$LOCALAPPDATA\Programs\Orvalen"
ShowInstDetails show
ShowUninstDetails show

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Var allUsers

; All users when the installer runs elevated, the current user otherwise; the command line may
; choose.
Function .onInit
    SetRegView 64
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 == "Admin"
        StrCpy $allUsers 1
    ${Else}
        StrCpy $allUsers 0
    ${EndIf}
    ${GetParameters} $1
    ClearErrors
    ${GetOptions} $1 "/CurrentUser" $2
    ${IfNot} ${Errors}
        StrCpy $allUsers 0
    ${EndIf}
    ClearErrors
    ${GetOptions} $1 "/AllUsers" $2
    ${IfNot} ${Errors}
        ${If} $0 != "Admin"
            MessageBox MB_ICONSTOP "Para instalar para todos os usuários, execute o instalador como administrador." /SD IDOK
            SetErrorLevel 740
            Quit
        ${EndIf}
        StrCpy $allUsers 1
    ${EndIf}
    ${If} $allUsers == 1
        SetShellVarContext all
        StrCpy $INSTDIR "$PROGRAMFILES64\Orvalen"
    ${Else}
        SetShellVarContext current
        StrCpy $INSTDIR "$LOCALAPPDATA\Programs\Orvalen"
    ${EndIf}
FunctionEnd

!macro WriteUninstallEntry ROOT
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayName" "Orvalen ${VERSION}"
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\orvalen.exe"
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr ${ROOT} "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD ${ROOT} "${UNINSTALL_KEY}" "NoRepair" 1
!macroend

Section "Orvalen"
    SetOutPath "$INSTDIR"
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\desinstalar.exe"
    CreateShortcut "$SMPROGRAMS\Orvalen.lnk" "$INSTDIR\orvalen.exe"
    ; The merge of the study folder's records, Documents\Orvalen\registro, into a new dados-...
    ; folder beside it: the double-click file of the portable folder, run from here.
    CreateShortcut "$SMPROGRAMS\Orvalen – juntar dados.lnk" "$INSTDIR\juntar-dados.cmd"
    ${If} $allUsers == 1
        !insertmacro WriteUninstallEntry HKLM
    ${Else}
        !insertmacro WriteUninstallEntry HKCU
    ${EndIf}
SectionEnd

; The uninstaller removes the installation it lies in: the all-users one when the machine's
; entry names its folder, the current user's otherwise.
Function un.onInit
    SetRegView 64
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        StrCpy $allUsers 1
        SetShellVarContext all
        UserInfo::GetAccountType
        Pop $1
        ${If} $1 != "Admin"
            MessageBox MB_ICONSTOP "Orvalen foi instalado para todos os usuários: execute o desinstalador como administrador." /SD IDOK
            SetErrorLevel 740
            Quit
        ${EndIf}
    ${Else}
        StrCpy $allUsers 0
        SetShellVarContext current
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ; Only what was installed, by name: a registro\ or any other file the program or a researcher
    ; put here stays, and so does the folder that holds it.
    !insertmacro RemoveFiles
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Orvalen.lnk"
    Delete "$SMPROGRAMS\Orvalen – juntar dados.lnk"
    ${If} $allUsers == 1
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${Else}
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${EndIf}
SectionEnd
