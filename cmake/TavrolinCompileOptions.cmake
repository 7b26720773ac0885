# Compile options shared by every target of the project.
# Call tavrolin_target_defaults(<target>) on each library, program and test.

function(tavrolin_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TAVROLIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Keep text handling explicit: every conversion between bytes and text is
  # written out, so that item bytes are never transcoded by accident.
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_NO_CONTEXTLESS_CONNECT
    QT_USE_QSTRINGBUILDER)
endfunction()

if(TAVROLIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
