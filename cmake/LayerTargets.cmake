# One library per room of the house, each compiled against include roots that show only the rooms it
# may use, so that an include against the grain (platform -> services, xlsx/read -> xlsx/write,
# services/domain -> services/report, ...) fails to compile:
#
#   platform             src/platform/*, not xlsx/                sees itself
#   xlsx                 src/platform/xlsx/* (what both use)      platform
#   xlsx_read            src/platform/xlsx/read/**                xlsx, platform
#   xlsx_write           src/platform/xlsx/write/**               xlsx, platform
#   models               src/models (headers only)                platform
#   services_domain      src/services/domain: the business words  models, platform
#   services_readers     src/services/readers                     services_domain, xlsx_read and below
#   services_report      src/services/report                      services_domain, xlsx_write and below
#   services_operations  src/services/operations                  services_readers, services_report and below
#   program              src/*.cpp but main.cpp                   everything (its root is src/ itself)
#
# A room sees exactly what it links, directly or through the rooms it links: its own root and theirs.
# Includes are written from src/ ("platform/X.h", "platform/xlsx/read/Y.h", "services/report/Z.h"),
# so each root is a folder under build/layers/<room>/ holding one link per header of that room, at
# the header's path under src/. Roots that hold the same folders ("platform/...") combine per file.
#
# Every header is also compiled on its own with its room's roots (CMake's header-set verification):
# that catches a wrong-way include in a header that no source file of its own room includes, and in
# the header-only models. The compiler also looks for a quoted include next to the including file
# before any root; CheckIncludePaths.cmake closes that way round the roots at build time.

set(VENDARO_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
set(VENDARO_SRC ${CMAKE_SOURCE_DIR}/src)

# The roots are rebuilt on every configure, so a header added or removed since shows up there.
file(REMOVE_RECURSE ${VENDARO_LAYER_ROOTS})

# Declares room <name>: the sources and headers directly in src/<folder> (RECURSE: also below it),
# linked with the rooms and libraries after USES. A room without sources is a header-only library.
function(vendaro_room name folder)
  cmake_parse_arguments(PARSE_ARGV 2 room "RECURSE" "" "USES")
  set(glob GLOB)
  if(room_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS ${VENDARO_SRC}/${folder}/*.cpp)
  file(${glob} headers CONFIGURE_DEPENDS ${VENDARO_SRC}/${folder}/*.h)
  set(root ${VENDARO_LAYER_ROOTS}/${name})
  set(rooted)
  foreach(header ${headers})
    file(RELATIVE_PATH relative ${VENDARO_SRC} ${header})
    get_filename_component(folder ${root}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${header} ${root}/${relative} SYMBOLIC)
    list(APPEND rooted ${root}/${relative})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_sources(${name} ${scope} FILE_SET HEADERS BASE_DIRS ${root} FILES ${rooted})
  set_target_properties(${name} PROPERTIES VERIFY_INTERFACE_HEADER_SETS ON)
  # The verification's objects are never linked: compiled unoptimised, they cost 40% less.
  target_compile_options(${name} INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:NAME>,${name}_verify_interface_header_sets>:-O0;-g0>)
  target_link_libraries(${name} ${scope} ${room_USES})
  set_property(GLOBAL APPEND PROPERTY VENDARO_ROOMS ${name})
endfunction()

vendaro_room(platform platform USES PkgConfig::ICU PkgConfig::LIBZIP Threads::Threads)
vendaro_room(xlsx platform/xlsx USES platform)
vendaro_room(xlsx_read platform/xlsx/read RECURSE USES xlsx PkgConfig::EXPAT)
vendaro_room(xlsx_write platform/xlsx/write RECURSE USES xlsx PkgConfig::ZLIB)
vendaro_room(models models USES platform)
vendaro_room(services_domain services/domain USES models platform)
vendaro_room(services_readers services/readers USES services_domain xlsx_read)
vendaro_room(services_report services/report USES services_domain xlsx_write)
vendaro_room(services_operations services/operations USES services_readers services_report)

# program: everything at the top of src/ but the entry point, which the executable adds.
file(GLOB PROGRAM_SOURCES CONFIGURE_DEPENDS ${VENDARO_SRC}/*.cpp)
list(REMOVE_ITEM PROGRAM_SOURCES ${VENDARO_SRC}/main.cpp)
add_library(program STATIC ${PROGRAM_SOURCES})
target_include_directories(program PUBLIC ${VENDARO_SRC})
target_link_libraries(program PUBLIC services_operations)

# The default build also checks each header alone and the includes that the roots cannot see.
file(GLOB_RECURSE VENDARO_ALL_SOURCES CONFIGURE_DEPENDS ${VENDARO_SRC}/*.h ${VENDARO_SRC}/*.cpp)
set(stamp ${CMAKE_BINARY_DIR}/layers-include-paths.stamp)
add_custom_command(OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${VENDARO_SRC} -DSTAMP=${stamp}
          -P ${CMAKE_CURRENT_LIST_DIR}/CheckIncludePaths.cmake
  DEPENDS ${VENDARO_ALL_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/CheckIncludePaths.cmake
  COMMENT "Checking that src/ includes are written from a room's root"
  VERBATIM)
add_custom_target(layer_checks ALL DEPENDS ${stamp})
get_property(rooms GLOBAL PROPERTY VENDARO_ROOMS)
foreach(room ${rooms})
  add_dependencies(layer_checks ${room}_verify_interface_header_sets)
endforeach()
