# The program in other languages.
#
# translations/tavrolin_<language>.ts hold the program's texts in each
# language (Qt Linguist's format). The build compiles them with lrelease
# (the host's, in the Windows cross build too) and compiles the .qm files
# into the resources of tavrolin_platform at ":/translations", together with
# Qt's own translations of the same languages (qtbase_<language>.qm from
# Debian's qt6-translations-l10n), so that a system without that package,
# and the Windows program, have them as well. platform/Translations.h loads
# them. lrelease is told to leave out unfinished entries, and leaves out empty
# ones: the English of either shows.
#
# The target tavrolin_update_translations runs lupdate over the program's
# sources and brings the .ts files up to date; the normal build never runs
# it. The test translations_complete fails while a .ts lacks a text of the
# sources or leaves one unfinished.

find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)

set(TAVROLIN_LANGUAGES de ja)
set(TAVROLIN_TS_FILES)
# The help pages: docs/tavrolin.htm in English and docs/tavrolin.<language>.htm
# in each language, beside the program; Help > Contents opens the one of
# the program's language.
set(TAVROLIN_HELP_PAGES ${PROJECT_SOURCE_DIR}/docs/tavrolin.htm)
foreach(language IN LISTS TAVROLIN_LANGUAGES)
  list(APPEND TAVROLIN_TS_FILES ${PROJECT_SOURCE_DIR}/translations/tavrolin_${language}.ts)
  list(APPEND TAVROLIN_HELP_PAGES ${PROJECT_SOURCE_DIR}/docs/tavrolin.${language}.htm)
endforeach()

# Qt's own translations: those of the host's Qt (the Qt for Windows here is
# qtbase alone and has none).
set(_tavrolin_qt_translation_hints)
if(QT_HOST_PATH)
  list(APPEND _tavrolin_qt_translation_hints ${QT_HOST_PATH}/share/qt6/translations)
endif()
if(QT6_INSTALL_PREFIX AND QT6_INSTALL_TRANSLATIONS)
  list(APPEND _tavrolin_qt_translation_hints ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS})
endif()
find_path(TAVROLIN_QT_TRANSLATIONS qtbase_de.qm
  HINTS ${_tavrolin_qt_translation_hints}
  PATHS /usr/share/qt6/translations
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  DOC "The folder of Qt's own translations (qtbase_de.qm and the others)")
if(NOT TAVROLIN_QT_TRANSLATIONS)
  message(FATAL_ERROR "Qt's own translations (qtbase_de.qm) are not installed: "
    "Debian's qt6-translations-l10n has them (scripts/install-deps.sh), "
    "or set TAVROLIN_QT_TRANSLATIONS to their folder")
endif()

# tavrolin_add_translations(<target>): the compiled translations in the
# resources of <target>, a static library, as the resource
# "tavrolin_translations".
function(tavrolin_add_translations target)
  qt_add_lrelease(${target}
    TS_FILES ${TAVROLIN_TS_FILES}
    NO_GLOBAL_TARGET
    # Unfinished entries are left out, so that their English shows;
    # lrelease would otherwise take their draft texts.
    OPTIONS -nounfinished
    QM_FILES_OUTPUT_VARIABLE qm_files)
  set(qt_files)
  foreach(language IN LISTS TAVROLIN_LANGUAGES)
    set(file ${TAVROLIN_QT_TRANSLATIONS}/qtbase_${language}.qm)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "Qt's own translation ${file} is missing")
    endif()
    configure_file(${file} ${CMAKE_CURRENT_BINARY_DIR}/qtbase_${language}.qm COPYONLY)
    list(APPEND qt_files ${CMAKE_CURRENT_BINARY_DIR}/qtbase_${language}.qm)
  endforeach()
  list(JOIN TAVROLIN_LANGUAGES " " languages)
  target_compile_definitions(${target} PRIVATE TAVROLIN_LANGUAGES="${languages}")
  qt_add_resources(${target} tavrolin_translations
    PREFIX /translations
    BASE ${CMAKE_CURRENT_BINARY_DIR}
    FILES ${qm_files} ${qt_files})
endfunction()

# tavrolin_add_translation_update(TARGETS <targets...> FILES <files...>):
# the target tavrolin_update_translations, lupdate over the sources of
# <targets> and over <files> (those of the other platform, which the
# targets of this build leave out).
function(tavrolin_add_translation_update)
  cmake_parse_arguments(U "" "" "TARGETS;FILES" ${ARGN})
  set(sources)
  foreach(file IN LISTS U_FILES)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  foreach(target IN LISTS U_TARGETS)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(files ${target} SOURCES)
    foreach(file IN LISTS files)
      if(file MATCHES "\\.(cpp|h)$")
        if(NOT IS_ABSOLUTE ${file})
          set(file ${folder}/${file})
        endif()
        list(APPEND sources ${file})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  # The list for the completeness test, one file a line.
  list(JOIN sources "\n" lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/translated-sources.txt CONTENT "${lines}\n")
  add_custom_target(tavrolin_update_translations
    COMMAND Qt6::lupdate -I ${PROJECT_SOURCE_DIR}/src -locations relative -no-obsolete
      ${sources} -ts ${TAVROLIN_TS_FILES}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Bringing translations/*.ts up to date with the sources"
    VERBATIM)
endfunction()
