# Test: each layer's include roots show the headers it may use and hide the rest, and the check of
# include paths rejects the ones that would go round the roots. Run by ctest with CXX (the compiler)
# and, per layer, <LAYER>_ROOTS (the include directories its users compile with). Each root case
# preprocesses a one-line file; a hidden header must be reported missing, and a visible one must
# preprocess cleanly, so the test cannot pass on a broken compiler call.
cmake_minimum_required(VERSION 3.25)

set(work ${CMAKE_CURRENT_BINARY_DIR}/layer-roots-probe)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

set(failures)
# Preprocesses '#include "<header>"' against <layer>'s roots; <expected> is SEES or HIDES.
function(probe layer expected header)
  string(MAKE_C_IDENTIFIER "${layer}_${header}" name)
  file(WRITE ${work}/${name}.cpp "#include \"${header}\"\n")
  set(flags)
  foreach(root ${${layer}_ROOTS})
    list(APPEND flags -I${root})
  endforeach()
  execute_process(COMMAND ${CXX} -std=c++20 -E ${flags} ${work}/${name}.cpp -o ${work}/${name}.i
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(expected STREQUAL "SEES" AND NOT result EQUAL 0)
    list(APPEND failures "${layer} should see ${header}:\n${errors}")
  elseif(expected STREQUAL "HIDES")
    # Only "not found" counts: any other failure means the header was reached.
    string(REPLACE "." "\\." pattern "${header}")
    if(result EQUAL 0 OR NOT errors MATCHES "${pattern}'?:? (No such file or directory|file not found)")
      list(APPEND failures "${layer} should not see ${header} (exit ${result}):\n${errors}")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# One header of each layer, and the layers whose headers each layer may include.
set(header_platform platform/Error.h)
set(header_xlsx platform/xlsx/Utf8.h)
set(header_models models/TextRef.h)
set(header_services services/TextStore.h)
set(header_program Program.h)
set(uses_PLATFORM platform)
set(uses_XLSX platform xlsx)
set(uses_MODELS platform models)
set(uses_SERVICES platform xlsx models services)
foreach(layer PLATFORM XLSX MODELS SERVICES)
  foreach(other platform xlsx models services program)
    if(other IN_LIST uses_${layer})
      probe(${layer} SEES ${header_${other}})
    else()
      probe(${layer} HIDES ${header_${other}})
    endif()
  endforeach()
endforeach()

# Runs the include-path check on a small tree whose one file holds <line>; <expected> is PASSES or FAILS.
function(check_paths expected line)
  string(MAKE_C_IDENTIFIER "${line}" name)
  set(tree ${work}/${name})
  file(WRITE ${tree}/src/platform/Probe.cpp "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${tree}/src -DSTAMP=${tree}/stamp
                          -P ${CMAKE_CURRENT_LIST_DIR}/CheckIncludePaths.cmake
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(expected STREQUAL "PASSES" AND NOT (result EQUAL 0 AND EXISTS ${tree}/stamp))
    list(APPEND failures "the include-path check should accept ${line}:\n${errors}")
  elseif(expected STREQUAL "FAILS" AND (result EQUAL 0 OR NOT errors MATCHES "Probe\\.cpp"))
    list(APPEND failures "the include-path check should reject ${line} (exit ${result})")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

check_paths(PASSES "#include \"platform/xlsx/Utf8.h\"")
check_paths(PASSES "#include \"Text.h\"")
check_paths(PASSES "#include <vector>")
check_paths(FAILS  "#include \"../services/TextStore.h\"")
check_paths(FAILS  "#include \"xlsx/Utf8.h\"")
check_paths(FAILS  "  #  include \"services/../../x/Y.h\"")

if(failures)
  list(JOIN failures "\n" message)
  message(FATAL_ERROR "${message}")
endif()
