# -DZIBBO_LIBCXX_CHECK=ON (clang only): compiles every source of the engine and the game once more against libc++ (never linked: the Debian libraries are built for libstdc++), so
# a library feature the Android and browser toolchains lack stops the build here. Needs the
# libc++-14-dev and libc++abi-14-dev packages.
option(ZIBBO_LIBCXX_CHECK "Also compile our sources against libc++ (clang only)" OFF)
if(ZIBBO_LIBCXX_CHECK)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZIBBO_LIBCXX_CHECK needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  file(GLOB_RECURSE zibbo_libcxx_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/core/*.cpp ${PROJECT_SOURCE_DIR}/play/*.cpp
    ${PROJECT_SOURCE_DIR}/screens/*.cpp ${PROJECT_SOURCE_DIR}/services/*.cpp ${PROJECT_SOURCE_DIR}/scenes/*.cpp
    ${PROJECT_SOURCE_DIR}/runner/*.cpp ${PROJECT_SOURCE_DIR}/app/*.cpp)
  add_library(zibbo_libcxx_check OBJECT ${zibbo_libcxx_sources})
  target_include_directories(zibbo_libcxx_check PRIVATE ${PROJECT_SOURCE_DIR})
  # For its headers and definitions only: an object library is never linked.
  target_link_libraries(zibbo_libcxx_check PRIVATE zibbo_engine)
  target_compile_options(zibbo_libcxx_check PRIVATE -stdlib=libc++)
  zibbo_target_warnings(zibbo_libcxx_check)
endif()
