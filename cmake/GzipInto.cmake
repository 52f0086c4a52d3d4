# intro_gzip_into(GZIP INPUT OUTPUT): OUTPUT becomes `gzip -9n` of INPUT, written
# beside it and renamed over it, so a failed run leaves no half file; -n puts no
# name or time stamp in the header, so the bytes depend on the text only. For the
# build's script steps (cmake -P), which stop on a failure.
function(intro_gzip_into gzip input output)
  execute_process(COMMAND "${gzip}" -9n -c "${input}" OUTPUT_FILE "${output}.tmp"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE "${output}.tmp")
    message(FATAL_ERROR "gzip -9n ${input} failed: ${status}")
  endif()
  file(RENAME "${output}.tmp" "${output}")
endfunction()
