# Run as a test: cmake -DCXX=<compiler> -DLAYER=<name> -DROOTS=<roots> -DOWN=<header>
#   -DHIGHER=<headers> -DWORK=<folder> -P this
# ROOTS are the include roots a file of LAYER builds with (its own and those of the layers below),
# OWN a header of the layer, HIGHER one header of each layer above it; lists are separated by "|".
# The layer's header must compile from those roots alone, and no higher header may be found there.
foreach(var CXX LAYER ROOTS OWN HIGHER WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_layers: ${var} is not set")
  endif()
endforeach()
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" roots "${ROOTS}")
string(REPLACE "|" ";" higher "${HIGHER}")
set(flags)
foreach(root ${roots})
  list(APPEND flags -I${root})
endforeach()

function(zibbo_probe name header result)
  file(WRITE ${WORK}/${name}.cpp "#include \"${header}\"\nint main() { return 0; }\n")
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only ${flags} ${WORK}/${name}.cpp
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${result}_text "${out}${err}" PARENT_SCOPE)
endfunction()

zibbo_probe(own_header "${OWN}" own_rc)
if(NOT own_rc EQUAL 0)
  message(FATAL_ERROR "A ${LAYER} header (${OWN}) does not compile from the ${LAYER} include roots:\n${own_rc_text}")
endif()
set(i 0)
foreach(header ${higher})
  zibbo_probe(higher_${i} "${header}" rc)
  if(rc EQUAL 0)
    message(FATAL_ERROR "A ${LAYER} file can include ${header}: the wall above ${LAYER} is open")
  endif()
  get_filename_component(file ${header} NAME)
  if(NOT rc_text MATCHES "${file}")
    message(FATAL_ERROR "The probe of ${header} failed for another reason:\n${rc_text}")
  endif()
  math(EXPR i "${i} + 1")
endforeach()
message(STATUS "${LAYER} reaches no layer above it (${HIGHER})")
