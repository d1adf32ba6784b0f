; The Windows installer: netvell-<version>-win64-setup.exe.
; makensis -DVERSION=<x.y.z> -DPROGRAMS=<folder of the .exe files> -DTOP=<source tree>
;          -DOUTFILE=<setup.exe> netvell.nsi
; The programs go to Program Files, which nothing writes at run time: the history, the adapter
; locks and a user's keyword live under %LOCALAPPDATA%\Netvell, the administrator's keyword
; setting under %ProgramData%\Netvell. The uninstaller leaves those alone.
; A 64-bit installer: it runs where the programs run, also where no 32-bit layer is installed.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define PRODUCT "Netvell"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Netvell"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "LegalCopyright" "Copyright 2026 Dorrek"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Netvell" SecMain
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}/netvell.exe"
  File "${PROGRAMS}/netvell-cli.exe"
  File "${PROGRAMS}/netvell-keyword.exe"
  File "${TOP}/app/resources/netvell.html"
  File "${TOP}/packaging/windows/licences.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A console with the programs on its PATH, opened in the user's own folder: Netvell.config
  ; is read from the working folder, and Program Files is no place for a user's files.
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  ; The desktop program starts in the user's own folder, where it reads Netvell.config; the
  ; shortcut keeps the variable, which Windows fills in for whoever starts it.
  StrCpy $OUTDIR "%USERPROFILE%"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\Netvell.lnk" "$INSTDIR\netvell.exe" "" "$INSTDIR\netvell.exe" 0 \
    SW_SHOWNORMAL "" "Give devices their IP address, subnet mask and gateway"
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\Netvell command line.lnk" "$SYSDIR\cmd.exe" \
    '/k cd /d "%USERPROFILE%" && set "PATH=$INSTDIR;%PATH%" && netvell-cli --help' \
    "$SYSDIR\cmd.exe" 0 SW_SHOWNORMAL "" "A console in which netvell-cli and netvell-keyword can be run"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\Netvell help.lnk" "$INSTDIR\netvell.html"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\Licences.lnk" "$INSTDIR\licences.txt"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\Uninstall Netvell.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\netvell.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Dorrek"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}\Netvell.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Netvell command line.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Netvell help.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Licences.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall Netvell.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$INSTDIR\netvell.exe"
  Delete "$INSTDIR\netvell-cli.exe"
  Delete "$INSTDIR\netvell-keyword.exe"
  Delete "$INSTDIR\netvell.html"
  Delete "$INSTDIR\licences.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
