# The core sources each fuzz target needs (the fuzz project compiles them
# itself, with coverage instrumentation). Needs TAVROLIN_ROOT.
set(TAVROLIN_FUZZ_SOURCES_itemfile
  ${TAVROLIN_ROOT}/src/document/ItemList.cpp
  ${TAVROLIN_ROOT}/src/document/ItemFileReader.cpp
  ${TAVROLIN_ROOT}/src/platform/Errors.cpp
  ${TAVROLIN_ROOT}/src/platform/FileName.cpp
  ${TAVROLIN_ROOT}/src/platform/FileNamePosix.cpp
  ${TAVROLIN_ROOT}/src/platform/HugePages.cpp
  ${TAVROLIN_ROOT}/src/platform/OwnFile.cpp
  ${TAVROLIN_ROOT}/src/platform/RegularFile.cpp
  ${TAVROLIN_ROOT}/src/platform/RegularFileRead.cpp
  ${TAVROLIN_ROOT}/src/platform/SafeWrite.cpp)
set(TAVROLIN_FUZZ_SOURCES_regfile
  ${TAVROLIN_ROOT}/src/settings/RegFile.cpp
  ${TAVROLIN_ROOT}/src/settings/RegKeyData.cpp
  ${TAVROLIN_ROOT}/src/platform/Errors.cpp
  ${TAVROLIN_ROOT}/src/platform/FileName.cpp
  ${TAVROLIN_ROOT}/src/platform/FileNamePosix.cpp
  ${TAVROLIN_ROOT}/src/platform/HugePages.cpp
  ${TAVROLIN_ROOT}/src/platform/RegularFile.cpp
  ${TAVROLIN_ROOT}/src/platform/RegularFileRead.cpp)
