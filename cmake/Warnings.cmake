# Warning set and sanitizers for our own targets (never for third-party code).
# The flags are chosen by compiler: GCC and clang name some of the same checks differently.
function(zibbo_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wshadow=local)
    # GCC 12 reports maybe-uninitialized inside inlined library templates (nlohmann-json) at -O2.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Clang's counterpart of GCC's -Wshadow=local: a local that hides another local.
    target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
  endif()
  if(ZIBBO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(ZIBBO_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()
