# The Windows program's end-to-end run under Wine: the installer installs
# it silently into the build's Wine prefix, the program edits and saves a
# list, and the script checks the file's bytes and what the program wrote
# to the registry.
tavrolin_add_script_test(e2e_windows_install
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows_install.sh
          ${CMAKE_BINARY_DIR} $<TARGET_FILE:tavrolin>
  XVFB WM
  TIMEOUT 300
  LABELS e2e)
