# Warning set and sanitizers for our own targets (never for third-party code).
function(zibbo_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
  # GCC 12 reports maybe-uninitialized inside inlined library templates (nlohmann-json) at -O2.
  target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  if(ZIBBO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(ZIBBO_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()
