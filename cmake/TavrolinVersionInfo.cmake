# The version information that the program file carries: one description,
# turned at build time into a C++ source that holds the version block in
# the ELF section ".tavrolin_version" (read back by tavrolin::VersionInfo).
#
#   tavrolin_embed_version_info(<target>)
#       adds that source to a program (or test) target.
#
# Needs the generator target tavrolin_versiongen (src/version).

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
