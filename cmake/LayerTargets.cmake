# One library per layer, each compiled against an include root that shows only the layers it may use,
# so that an include against the grain (platform -> services, xlsx -> models, ...) fails to compile:
#
#   platform  src/platform/*.{h,cpp}, not xlsx/   sees platform
#   xlsx      src/platform/xlsx/** (any depth)      sees platform, xlsx
#   models    src/models (headers only)             sees platform, models
#   services  src/services                          sees platform, xlsx, models, services
#   program   src/*.cpp but main.cpp                sees everything (its root is src/ itself)
#
# Includes are written from src/ ("platform/X.h", "platform/xlsx/Y.h", "services/Z.h"), so each root
# is a folder under build/layers/<layer>/ that holds a link named after the layer. xlsx lives inside
# src/platform/, so platform's root cannot link the whole folder: it holds a folder "platform" with one
# link per platform header, and xlsx's root holds a folder "platform" with only the link "xlsx". Two
# roots that each hold a "platform" folder combine per file, so a layer that may use both finds
# "platform/X.h" in the first and "platform/xlsx/Y.h" in the second.
#
# Every header is also compiled on its own with its layer's root (CMake's header-set verification):
# that catches a wrong-way include in a header that no source file of its own layer includes, and in
# the header-only models. The compiler also looks for a quoted include next to the including file
# before any root; CheckIncludePaths.cmake closes that way round the roots at build time.

set(VENDARO_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
set(VENDARO_SRC ${CMAKE_SOURCE_DIR}/src)

# Makes <link> a symbolic link to <target>, replacing whatever was there.
function(vendaro_link target link)
  get_filename_component(folder ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(REMOVE_RECURSE ${link})
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
endfunction()

# Sets <out> to the paths, under <root>, by which the layer's headers <headers> (given under src/)
# are included.
function(vendaro_headers_under_root out root)
  set(paths)
  foreach(header ${ARGN})
    file(RELATIVE_PATH relative ${VENDARO_SRC} ${header})
    list(APPEND paths ${root}/${relative})
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# Declares the layer's headers (as seen through <root>) as its public header set: consumers get <root>
# as an include directory, and each header is compiled alone against the layer's usage requirements.
function(vendaro_layer_headers layer scope root)
  vendaro_headers_under_root(paths ${root} ${ARGN})
  target_sources(${layer} ${scope} FILE_SET HEADERS BASE_DIRS ${root} FILES ${paths})
  set_target_properties(${layer} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
  # The verification's objects are never linked: compiled unoptimised, they cost 40% less.
  target_compile_options(${layer} INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:NAME>,${layer}_verify_interface_header_sets>:-O0;-g0>)
endfunction()

# The roots are rebuilt on every configure, so a header added or removed since shows up there.
file(REMOVE_RECURSE ${VENDARO_LAYER_ROOTS})

# platform
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS ${VENDARO_SRC}/platform/*.cpp)
file(GLOB PLATFORM_HEADERS CONFIGURE_DEPENDS ${VENDARO_SRC}/platform/*.h)
foreach(header ${PLATFORM_HEADERS})
  get_filename_component(name ${header} NAME)
  vendaro_link(${header} ${VENDARO_LAYER_ROOTS}/platform/platform/${name})
endforeach()
add_library(platform STATIC ${PLATFORM_SOURCES})
vendaro_layer_headers(platform PUBLIC ${VENDARO_LAYER_ROOTS}/platform ${PLATFORM_HEADERS})
target_link_libraries(platform PUBLIC PkgConfig::ICU PkgConfig::LIBZIP Threads::Threads)

# xlsx
file(GLOB_RECURSE XLSX_SOURCES CONFIGURE_DEPENDS ${VENDARO_SRC}/platform/xlsx/*.cpp)
file(GLOB_RECURSE XLSX_HEADERS CONFIGURE_DEPENDS ${VENDARO_SRC}/platform/xlsx/*.h)
vendaro_link(${VENDARO_SRC}/platform/xlsx ${VENDARO_LAYER_ROOTS}/xlsx/platform/xlsx)
add_library(xlsx STATIC ${XLSX_SOURCES})
vendaro_layer_headers(xlsx PUBLIC ${VENDARO_LAYER_ROOTS}/xlsx ${XLSX_HEADERS})
target_link_libraries(xlsx PUBLIC platform PkgConfig::EXPAT PkgConfig::ZLIB)

# models
file(GLOB MODELS_HEADERS CONFIGURE_DEPENDS ${VENDARO_SRC}/models/*.h)
vendaro_link(${VENDARO_SRC}/models ${VENDARO_LAYER_ROOTS}/models/models)
add_library(models INTERFACE)
vendaro_layer_headers(models INTERFACE ${VENDARO_LAYER_ROOTS}/models ${MODELS_HEADERS})
target_link_libraries(models INTERFACE platform)

# services
file(GLOB SERVICES_SOURCES CONFIGURE_DEPENDS ${VENDARO_SRC}/services/*.cpp)
file(GLOB SERVICES_HEADERS CONFIGURE_DEPENDS ${VENDARO_SRC}/services/*.h)
vendaro_link(${VENDARO_SRC}/services ${VENDARO_LAYER_ROOTS}/services/services)
add_library(services STATIC ${SERVICES_SOURCES})
vendaro_layer_headers(services PUBLIC ${VENDARO_LAYER_ROOTS}/services ${SERVICES_HEADERS})
target_link_libraries(services PUBLIC platform xlsx models)

# program: everything at the top of src/ but the entry point, which the executable adds.
file(GLOB PROGRAM_SOURCES CONFIGURE_DEPENDS ${VENDARO_SRC}/*.cpp)
list(REMOVE_ITEM PROGRAM_SOURCES ${VENDARO_SRC}/main.cpp)
add_library(program STATIC ${PROGRAM_SOURCES})
target_include_directories(program PUBLIC ${VENDARO_SRC})
target_link_libraries(program PUBLIC services)

# The default build also checks each header alone and the includes that the roots cannot see.
file(GLOB_RECURSE VENDARO_ALL_SOURCES CONFIGURE_DEPENDS ${VENDARO_SRC}/*.h ${VENDARO_SRC}/*.cpp)
set(stamp ${CMAKE_BINARY_DIR}/layers-include-paths.stamp)
add_custom_command(OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${VENDARO_SRC} -DSTAMP=${stamp}
          -P ${CMAKE_CURRENT_LIST_DIR}/CheckIncludePaths.cmake
  DEPENDS ${VENDARO_ALL_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/CheckIncludePaths.cmake
  COMMENT "Checking that src/ includes are written from a layer root"
  VERBATIM)
add_custom_target(layer_checks ALL DEPENDS ${stamp})
add_dependencies(layer_checks platform_verify_interface_header_sets xlsx_verify_interface_header_sets
  models_verify_interface_header_sets services_verify_interface_header_sets)
