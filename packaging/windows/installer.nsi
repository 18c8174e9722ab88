; The Windows installer of rc-configurator, made with NSIS (Debian's nsis):
;   makensis -DVERSION=1.0.0 -DFILES=DIR -DOUT=setup.exe installer.nsi
; DIR holds rc-configurator.exe, rc-configurator-cli.exe, rc-configurator.ico, LICENSE.txt,
; NOTICE.txt, README.txt, THIRD-PARTY-NOTICES.txt and the guides (guide.ru.html, guide.en.html,
; guide\*.png). "setup.exe /S" installs silently; installing over an older version
; removes its files first. The uninstaller is registered with Windows' installed programs; table
; files (.rctable) are associated with the program under HKLM\Software\Classes until uninstalled.
; A 64-bit installer for the 64-bit program (and Wine's wine64 runs it).
Target amd64-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"

!define APP "rc-configurator"
!define TITLE "Конфигуратор приёмника ДУ"
!define PUBLISHER "Разработчики rc-configurator"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define SHORTCUT "$SMPROGRAMS\${TITLE}.lnk"
!define GUIDE_SHORTCUT "$SMPROGRAMS\${TITLE} — руководство.lnk"
; Table files (*.rctable) open with the program, for every user of the computer.
!define TABLE_EXT "Software\Classes\.rctable"
!define TABLE_TYPE "rc-configurator.table"
!define TABLE_KEY "Software\Classes\${TABLE_TYPE}"

Name "${TITLE} ${VERSION}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${APP} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${TITLE}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка ${TITLE}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "${PUBLISHER}, GPL-3.0-or-later"

!define MUI_ICON "${FILES}\rc-configurator.ico"
!define MUI_UNICON "${FILES}\rc-configurator.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\rc-configurator.exe"
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section
    ; An older version in this folder is removed first, by its own uninstaller run in place
    ; (_?= makes it wait), so that none of its files stay behind.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
        Delete "$INSTDIR\uninstall.exe"
    ${EndIf}
    SetOutPath "$INSTDIR"
    File "${FILES}\rc-configurator.exe"
    File "${FILES}\rc-configurator-cli.exe"
    File "${FILES}\rc-configurator.ico"
    File "${FILES}\LICENSE.txt"
    File "${FILES}\NOTICE.txt"
    File "${FILES}\README.txt"
    File "${FILES}\THIRD-PARTY-NOTICES.txt"
    File "${FILES}\guide.ru.html"
    File "${FILES}\guide.en.html"
    SetOutPath "$INSTDIR\guide"
    File "${FILES}\guide\*.png"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\rc-configurator.exe" "" "$INSTDIR\rc-configurator.ico"
    CreateShortcut "${GUIDE_SHORTCUT}" "$INSTDIR\guide.ru.html"

    WriteRegStr HKLM "${TABLE_EXT}" "" "${TABLE_TYPE}"
    WriteRegStr HKLM "${TABLE_EXT}\OpenWithProgids" "${TABLE_TYPE}" ""
    WriteRegStr HKLM "${TABLE_KEY}" "" "Таблица настроек приёмника ДУ"
    WriteRegStr HKLM "${TABLE_KEY}\DefaultIcon" "" "$INSTDIR\rc-configurator.ico"
    WriteRegStr HKLM "${TABLE_KEY}\shell\open\command" "" '"$INSTDIR\rc-configurator.exe" "%1"'
    System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)" ; associations changed

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rc-configurator.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://example.org/rc-configurator"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Contact" "rc-configurator@example.org"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Comments" "GPL-3.0-or-later"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "${SIZE_KB}"
SectionEnd

Section "Uninstall"
    Delete "$INSTDIR\rc-configurator.exe"
    Delete "$INSTDIR\rc-configurator-cli.exe"
    Delete "$INSTDIR\rc-configurator.ico"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\NOTICE.txt"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\guide.ru.html"
    Delete "$INSTDIR\guide.en.html"
    Delete "$INSTDIR\guide\*.png"
    RMDir "$INSTDIR\guide"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "${SHORTCUT}"
    Delete "${GUIDE_SHORTCUT}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; The extension stays if another program has taken it over since.
    DeleteRegKey HKLM "${TABLE_KEY}"
    DeleteRegValue HKLM "${TABLE_EXT}\OpenWithProgids" "${TABLE_TYPE}"
    DeleteRegKey /ifempty HKLM "${TABLE_EXT}\OpenWithProgids"
    ReadRegStr $0 HKLM "${TABLE_EXT}" ""
    ${If} $0 == "${TABLE_TYPE}"
        DeleteRegValue HKLM "${TABLE_EXT}" ""
    ${EndIf}
    DeleteRegKey /ifempty HKLM "${TABLE_EXT}"
    System::Call "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"
SectionEnd
