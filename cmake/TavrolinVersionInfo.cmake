# The version information that the program file carries, from one
# description (the values below):
#   - Linux: turned at build time into a C++ source that holds the version
#     block in the ELF section ".tavrolin_version" (read back by
#     tavrolin::VersionInfo);
#   - Windows: a VERSIONINFO resource, with the program's icon as its first
#     icon, written here as a resource script and compiled by windres (read
#     back with the system's version functions).
#
#   tavrolin_embed_version_info(<target>)
#       adds that source or resource to a program (or test) target.
#
# On Linux it needs the generator target tavrolin_versiongen (src/version);
# a Windows build is a cross build, where that generator could not run.

# The version is the project's (project() in the top CMakeLists.txt), with
# all four parts: the fixed block holds each as a 16-bit number.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "the project version '${PROJECT_VERSION}' needs four parts: major.minor.patch.tweak")
endif()
set(TAVROLIN_VI_FILE_VERSION    "${PROJECT_VERSION}")
set(TAVROLIN_VI_PRODUCT_VERSION "${PROJECT_VERSION}")
set(TAVROLIN_VI_FLAGS_MASK      "0x3F")
set(TAVROLIN_VI_FLAGS           "0")
set(TAVROLIN_VI_OS              "4")   # 32-bit Windows, kept for file-property tools
set(TAVROLIN_VI_FILE_TYPE       "1")   # application
set(TAVROLIN_VI_FILE_SUBTYPE    "0")
set(TAVROLIN_VI_DATE            "0")
# Translation list: language 0x0409 (US English), code page 0x04E4 (1252).
set(TAVROLIN_VI_LANGUAGE        "0409")
set(TAVROLIN_VI_CODE_PAGE       "04E4")
set(TAVROLIN_VI_DESCRIPTION_TEXT
    "Keeps short texts ready to drag into other programs")
# The string table "040904E4", in order. Values may hold any text but a line break.
set(TAVROLIN_VI_STRINGS
    "CompanyName=Morvane"
    "FileDescription=${TAVROLIN_VI_DESCRIPTION_TEXT}"
    "FileVersion=${PROJECT_VERSION}"
    "InternalName=Tavrolin"
    "LegalCopyright=Copyright © 2026 Morvane"
    "LegalTrademarks=Morvane and Tavrolin are names of Morvane"
    "OriginalFilename=Tavrolin"
    "ProductName=Tavrolin"
    "ProductVersion=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}"
    "Comments=${TAVROLIN_VI_DESCRIPTION_TEXT}"
    "Web Address=https://morvane.example/")

if(WIN32)
  set(TAVROLIN_VERSION_RESOURCE ${CMAKE_BINARY_DIR}/version-info/tavrolin.rc)

  # A text for a resource script's string: quotes doubled, backslashes
  # escaped. The script is UTF-8 (its code_page pragma), so any text passes.
  function(_tavrolin_rc_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\"\"" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
  endfunction()

  # "a.b.c.d" as the script writes a fixed version: a,b,c,d
  string(REPLACE "." "," _tavrolin_rc_file_version "${TAVROLIN_VI_FILE_VERSION}")
  string(REPLACE "." "," _tavrolin_rc_product_version "${TAVROLIN_VI_PRODUCT_VERSION}")

  set(_tavrolin_rc_strings "")
  foreach(_tavrolin_vi_string IN LISTS TAVROLIN_VI_STRINGS)
    string(FIND "${_tavrolin_vi_string}" "=" _tavrolin_equals)
    string(SUBSTRING "${_tavrolin_vi_string}" 0 ${_tavrolin_equals} _tavrolin_key)
    math(EXPR _tavrolin_equals "${_tavrolin_equals} + 1")
    string(SUBSTRING "${_tavrolin_vi_string}" ${_tavrolin_equals} -1 _tavrolin_value)
    _tavrolin_rc_string(_tavrolin_key "${_tavrolin_key}")
    _tavrolin_rc_string(_tavrolin_value "${_tavrolin_value}")
    string(APPEND _tavrolin_rc_strings "      VALUE ${_tavrolin_key}, ${_tavrolin_value}\n")
  endforeach()

  # The program's icon, the resource's first (Explorer shows it for the
  # program file and for its file type): the icon file that
  # cmake/TavrolinWindows.cmake makes from the design, in several sizes.
  file(TO_CMAKE_PATH "${TAVROLIN_WINDOWS_ICON}" _tavrolin_rc_icon)
  _tavrolin_rc_string(_tavrolin_rc_icon "${_tavrolin_rc_icon}")

  set(_tavrolin_rc_text
"// Written by cmake/TavrolinVersionInfo.cmake; edit the values there.
#pragma code_page(65001)

1 ICON ${_tavrolin_rc_icon}

1 VERSIONINFO
FILEVERSION ${_tavrolin_rc_file_version}
PRODUCTVERSION ${_tavrolin_rc_product_version}
FILEFLAGSMASK ${TAVROLIN_VI_FLAGS_MASK}
FILEFLAGS ${TAVROLIN_VI_FLAGS}
FILEOS ${TAVROLIN_VI_OS}
FILETYPE ${TAVROLIN_VI_FILE_TYPE}
FILESUBTYPE ${TAVROLIN_VI_FILE_SUBTYPE}
{
  BLOCK \"StringFileInfo\"
  {
    BLOCK \"${TAVROLIN_VI_LANGUAGE}${TAVROLIN_VI_CODE_PAGE}\"
    {
${_tavrolin_rc_strings}    }
  }
  BLOCK \"VarFileInfo\"
  {
    VALUE \"Translation\", 0x${TAVROLIN_VI_LANGUAGE}, 0x${TAVROLIN_VI_CODE_PAGE}
  }
}
")
  # Written only when it changed, so that an unchanged description rebuilds nothing.
  file(CONFIGURE OUTPUT ${TAVROLIN_VERSION_RESOURCE} CONTENT "${_tavrolin_rc_text}" @ONLY)
  foreach(_tavrolin_var IN ITEMS rc_text rc_strings rc_file_version rc_product_version
      rc_icon vi_string equals key value)
    unset(_tavrolin_${_tavrolin_var})
  endforeach()
  unset(_tavrolin_var)

  # The resource and the version functions' library. The date of the fixed
  # part is not written: windres leaves it 0, as the description has it.
  function(tavrolin_embed_version_info target)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/version-info/tavrolin.rc)
    set_source_files_properties(${CMAKE_BINARY_DIR}/version-info/tavrolin.rc
      TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${TAVROLIN_WINDOWS_ICON})
    target_link_libraries(${target} PRIVATE version)
  endfunction()
  return()
endif()

set(TAVROLIN_VERSION_DESCRIPTION ${CMAKE_BINARY_DIR}/version-info/description.txt)

set(_tavrolin_vi_text
"# Written by cmake/TavrolinVersionInfo.cmake; edit the values there.
fileversion ${TAVROLIN_VI_FILE_VERSION}
productversion ${TAVROLIN_VI_PRODUCT_VERSION}
flagsmask ${TAVROLIN_VI_FLAGS_MASK}
flags ${TAVROLIN_VI_FLAGS}
os ${TAVROLIN_VI_OS}
type ${TAVROLIN_VI_FILE_TYPE}
subtype ${TAVROLIN_VI_FILE_SUBTYPE}
date ${TAVROLIN_VI_DATE}
translation ${TAVROLIN_VI_LANGUAGE} ${TAVROLIN_VI_CODE_PAGE}
table ${TAVROLIN_VI_LANGUAGE}${TAVROLIN_VI_CODE_PAGE}
")
foreach(_tavrolin_vi_string IN LISTS TAVROLIN_VI_STRINGS)
  string(APPEND _tavrolin_vi_text "string ${_tavrolin_vi_string}\n")
endforeach()
# Written only when it changed, so that an unchanged description rebuilds nothing.
file(CONFIGURE OUTPUT ${TAVROLIN_VERSION_DESCRIPTION} CONTENT "${_tavrolin_vi_text}" @ONLY)
unset(_tavrolin_vi_text)
unset(_tavrolin_vi_string)

function(tavrolin_embed_version_info target)
  set(description ${CMAKE_BINARY_DIR}/version-info/description.txt)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:tavrolin_versiongen> ${description} ${out}
    DEPENDS tavrolin_versiongen ${description}
    COMMENT "Generating the version block of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
