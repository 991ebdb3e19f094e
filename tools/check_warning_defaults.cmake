# A build of one's own (cmake with default options) never stops on a warning, while every build
# the project's scripts make, and so CI, treats warnings as errors.
#   cmake -DSOURCE=<project> -DWORK=<scratch folder> -DGENERATOR=<generator> -DCXX=<compiler>
#         -P check_warning_defaults.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
          -DCMAKE_BUILD_TYPE=Release -DZIBBO_TESTS=OFF -DZIBBO_BENCH=OFF
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a configure with default options failed:\n${errors}")
endif()
file(STRINGS ${WORK}/CMakeCache.txt werror REGEX "^ZIBBO_WERROR:")
if(NOT werror STREQUAL "ZIBBO_WERROR:BOOL=OFF")
  message(FATAL_ERROR "a build of one's own treats warnings as errors (${werror})")
endif()
file(GLOB_RECURSE build_files ${WORK}/*.ninja ${WORK}/*.make ${WORK}/flags.make)
foreach(f ${build_files})
  file(READ ${f} text)
  if(text MATCHES "-Werror")
    message(FATAL_ERROR "${f} compiles with -Werror in a build of one's own")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

# Each configure of the project's scripts turns it on.
foreach(script tools/setup.sh tools/web.sh)
  file(STRINGS ${SOURCE}/${script} configures REGEX "cmake -S \\. -B")
  foreach(line ${configures})
    if(NOT line MATCHES "-DZIBBO_WERROR=ON")
      message(FATAL_ERROR "${script} configures without -DZIBBO_WERROR=ON: ${line}")
    endif()
  endforeach()
  if(NOT configures)
    message(FATAL_ERROR "${script} configures nothing any more: this check needs updating")
  endif()
endforeach()
