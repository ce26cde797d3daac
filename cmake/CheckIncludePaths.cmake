# Fails when a quoted include under SOURCE_ROOT could reach a header round the layers' include roots.
# The compiler looks for a quoted include next to the including file first, so "../services/X.h" or,
# from src/platform/, "xlsx/Y.h" would compile whatever the roots allow. Includes are therefore
# written either from src/ ("platform/...", "models/...", "services/...") or as a bare name from the
# same folder; any other path fails the build. Writes STAMP when all is well.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources ${SOURCE_ROOT}/*.h ${SOURCE_ROOT}/*.cpp)
set(faults)
foreach(source ${sources})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
    if(path MATCHES "/" AND NOT path MATCHES "^(platform|models|services)/([A-Za-z0-9_]+/)*[A-Za-z0-9_]+\\.h$")
      file(RELATIVE_PATH where ${SOURCE_ROOT} ${source})
      list(APPEND faults "src/${where}: #include \"${path}\" is not written from a layer root")
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" message)
  message(FATAL_ERROR "${message}")
endif()
file(TOUCH ${STAMP})
