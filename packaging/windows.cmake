# The Windows installation and its installer (NSIS through CPack):
#
#   cmake --install build/windows --prefix <folder>
#   cd build/windows && cpack -G NSIS     -> Tavrolin-<version>-win64.exe
#
# One folder holds everything, as Windows programs are laid out:
#   tavrolin.exe          the program file (its version resource and icon inside)
#   tavrolin.htm          its help page, which the program looks for beside it,
#   tavrolin.de.htm ...   and the page in each language
#   Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the MinGW runtime DLLs
#   platforms/qwindows.dll, styles/qwindowsvistastyle.dll   Qt's plugins,
#                         which Qt finds in the program's folder
# The installer is per user (packaging/windows/NSIS.template.in): the
# folder is %LOCALAPPDATA%\Programs\Tavrolin, with a Start-menu entry and
# an uninstaller; the file type is the program's own to register at start.

install(TARGETS tavrolin RUNTIME DESTINATION .)
install(FILES ${TAVROLIN_HELP_PAGES} DESTINATION .)
install(FILES
    ${TAVROLIN_QT_PREFIX}/bin/Qt6Core.dll
    ${TAVROLIN_QT_PREFIX}/bin/Qt6Gui.dll
    ${TAVROLIN_QT_PREFIX}/bin/Qt6Widgets.dll
    ${TAVROLIN_RUNTIME_DLLS}
  DESTINATION .)
install(FILES ${TAVROLIN_QT_PREFIX}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${TAVROLIN_QT_PREFIX}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)

set(CPACK_PACKAGE_NAME Tavrolin)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "keeps short text items ready to drop into other applications")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tavrolin)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Tavrolin)
set(CPACK_PACKAGE_FILE_NAME Tavrolin-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR NSIS)
set(CPACK_NSIS_PACKAGE_NAME Tavrolin)
set(CPACK_NSIS_DISPLAY_NAME Tavrolin)
set(CPACK_NSIS_URL_INFO_ABOUT https://morvane.example/)
set(CPACK_NSIS_MUI_ICON ${TAVROLIN_WINDOWS_ICON})
set(CPACK_TAVROLIN_SHORTCUT_NAME Tavrolin)
set(CPACK_TAVROLIN_PROGRAM_FILE tavrolin.exe)
set(CPACK_STRIP_FILES ON)
# Our own installer script in place of CPack's, which installs for every
# user and needs administrator rights.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/windows)

include(CPack)
