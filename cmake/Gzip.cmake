# Compresses INPUT into OUTPUT the way Debian wants documentation: best compression, no name or time
# stamp in the header, so the package is the same on every build.
execute_process(COMMAND gzip -9n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip ${INPUT} failed: ${rc}")
endif()
