# cmake -DIN=<file> -DOUT=<file.gz> -DGZIP=<gzip> -P gzip-file.cmake
# Compresses IN into OUT reproducibly (no name or time stamp in the header).
execute_process(COMMAND ${GZIP} -9 -n -c ${IN}
                OUTPUT_FILE ${OUT}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "gzip failed on ${IN}: ${status}")
endif()
