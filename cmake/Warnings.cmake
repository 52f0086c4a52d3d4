# intro_warnings(target): the warning set for our own code.
function(intro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(INTRO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
