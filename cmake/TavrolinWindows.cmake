# The Windows build: a cross build with MinGW-w64 (cmake/toolchains/) against
# a Qt for Windows (scripts/build-windows-qt.sh), tested under wine64.
#
# Sets, for the tests and the installer:
#   TAVROLIN_WINE_PREFIX   the build's own Wine prefix
#   TAVROLIN_WINE_PATH     the folders of the DLLs the programs load (Qt's,
#                          the MinGW runtime's), ':'-separated
#   TAVROLIN_RUNTIME_DLLS  the MinGW runtime DLLs the program needs beside it
#   TAVROLIN_QT_PREFIX     Qt's install prefix (its bin/ and plugins/)

if(NOT CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "the Windows build is a cross build: configure it with "
    "cmake/toolchains/mingw-w64-x86_64.cmake (scripts/build-windows.sh does)")
endif()

get_filename_component(TAVROLIN_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
if(NOT EXISTS ${TAVROLIN_QT_PREFIX}/bin/Qt6Core.dll)
  message(FATAL_ERROR "no Qt6Core.dll in ${TAVROLIN_QT_PREFIX}/bin: is Qt6_DIR a Qt for Windows?")
endif()

set(TAVROLIN_RUNTIME_DLLS)
set(_tavrolin_dll_folders ${TAVROLIN_QT_PREFIX}/bin)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE _tavrolin_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_tavrolin_dll}")
    # The compiler names only the files of its own folders; the thread
    # library lies in the target's lib folder.
    find_file(_tavrolin_dll_${dll} ${dll} PATHS /usr/${TAVROLIN_MINGW_TRIPLE}/lib
      NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    set(_tavrolin_dll ${_tavrolin_dll_${dll}})
  endif()
  if(NOT EXISTS "${_tavrolin_dll}")
    message(FATAL_ERROR "the MinGW runtime ${dll} is not installed")
  endif()
  list(APPEND TAVROLIN_RUNTIME_DLLS ${_tavrolin_dll})
  get_filename_component(_tavrolin_folder ${_tavrolin_dll} DIRECTORY)
  list(APPEND _tavrolin_dll_folders ${_tavrolin_folder})
endforeach()
list(REMOVE_DUPLICATES _tavrolin_dll_folders)
string(REPLACE ";" ":" TAVROLIN_WINE_PATH "${_tavrolin_dll_folders}")
set(TAVROLIN_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
unset(_tavrolin_dll)
unset(_tavrolin_folder)
unset(_tavrolin_dll_folders)

# The program's icon as Windows wants it (.ico, several sizes), made from
# the same design as the Linux icon: the program file's first icon (the
# file type's icon too) and the installer's.
set(TAVROLIN_WINDOWS_ICON ${CMAKE_BINARY_DIR}/tavrolin.ico)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The design's renderings at the .ico's sizes (scripts/render-icons.py),
# each used as it is.
set(_tavrolin_icon_design
    ${PROJECT_SOURCE_DIR}/resources/icons/tavrolin.png
    ${PROJECT_SOURCE_DIR}/resources/icons/tavrolin-16.png
    ${PROJECT_SOURCE_DIR}/resources/icons/tavrolin-48.png
    ${PROJECT_SOURCE_DIR}/resources/icons/tavrolin-256.png)
set(_tavrolin_icon_tool ${PROJECT_SOURCE_DIR}/packaging/windows/png-to-ico.py)
# (IS_NEWER_THAN is also true while the .ico does not exist.)
set(_tavrolin_icon_stale FALSE)
foreach(_tavrolin_icon_input IN LISTS _tavrolin_icon_design ITEMS ${_tavrolin_icon_tool})
  if(${_tavrolin_icon_input} IS_NEWER_THAN ${TAVROLIN_WINDOWS_ICON})
    set(_tavrolin_icon_stale TRUE)
  endif()
endforeach()
if(_tavrolin_icon_stale)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${_tavrolin_icon_tool} ${_tavrolin_icon_design} ${TAVROLIN_WINDOWS_ICON}
    RESULT_VARIABLE _tavrolin_icon_result)
  if(NOT _tavrolin_icon_result EQUAL 0)
    message(FATAL_ERROR "cannot make ${TAVROLIN_WINDOWS_ICON}")
  endif()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_tavrolin_icon_design} ${_tavrolin_icon_tool})
unset(_tavrolin_icon_design)
unset(_tavrolin_icon_tool)
unset(_tavrolin_icon_input)
unset(_tavrolin_icon_stale)
unset(_tavrolin_icon_result)
