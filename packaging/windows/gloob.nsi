; The Windows installer of Gloob, built by `cmake --build --preset windows
; --target gloob_installer` (makensis with -DVERSION -DVERSION4 -DSTAGE -DICON
; -DOUTFILE). A per-user install: no administrator rights, the program in
; %LOCALAPPDATA%\Programs\Gloob, the Start-menu entry and the uninstaller's
; entry in "Apps & features" for this user only. The player's own files live
; in %APPDATA%\gloob and %LOCALAPPDATA%\gloob, which the uninstaller leaves
; alone: removing the game must not remove the saves.
; A 64-bit installer for a 64-bit game (it runs where the game runs).
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define PRODUCT "Gloob"
!define COMPANY "Brightmoss Games"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Gloob"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Gloob"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "2026 ${COMPANY}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\gloob.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Play ${PRODUCT} now"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "${PRODUCT}" SecGame
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; Only the kit's own folders are replaced whole; nothing else in the folder is touched.
  RMDir /r "$INSTDIR\Textures"
  RMDir /r "$INSTDIR\Sounds"
  RMDir /r "$INSTDIR\Fonts"
  RMDir /r "$INSTDIR\music"
  RMDir /r "$INSTDIR\data"
  RMDir /r "$INSTDIR\properties"
  File "${STAGE}\gloob.exe"
  File "${STAGE}\Licences.txt"
  File /r "${STAGE}\Textures"
  File /r "${STAGE}\Sounds"
  File /r "${STAGE}\Fonts"
  File /r "${STAGE}\music"
  File /r "${STAGE}\data"
  File /r "${STAGE}\properties"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\gloob.exe" "" "$INSTDIR\gloob.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\gloob.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecGame} $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Desktop shortcut" SecDesktop
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\gloob.exe" "" "$INSTDIR\gloob.exe" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecGame} "The game itself."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "A shortcut to ${PRODUCT} on the desktop."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  ; Exactly what the installer put there; the player's saves and settings in
  ; %APPDATA%\gloob and %LOCALAPPDATA%\gloob stay.
  Delete "$INSTDIR\gloob.exe"
  Delete "$INSTDIR\Licences.txt"
  RMDir /r "$INSTDIR\Textures"
  RMDir /r "$INSTDIR\Sounds"
  RMDir /r "$INSTDIR\Fonts"
  RMDir /r "$INSTDIR\music"
  RMDir /r "$INSTDIR\data"
  RMDir /r "$INSTDIR\properties"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: anything else the player put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
