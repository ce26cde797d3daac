# Fails when a source under each of SOURCE_ROOTS (a list) calls the C library's tmpfile, tmpnam or
# tempnam. Those put their files in the system's temporary folder, or on Windows in the root of the
# current drive, which a standard user may not write: scratch data goes through
# Disk::CreateScratchBeside, into the folder of the file being written. Writes STAMP when all is well.
cmake_minimum_required(VERSION 3.25)

set(faults)
foreach(root ${SOURCE_ROOTS})
  file(GLOB_RECURSE sources ${root}/*.h ${root}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} calls REGEX "(^|[^A-Za-z0-9_])(tmpfile(64)?|tmpnam(_r|_s)?|tempnam)[ \t]*\\(")
    foreach(line ${calls})
      string(STRIP "${line}" line)
      list(APPEND faults "${source}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n" message)
  message(FATAL_ERROR "Scratch files go through Disk::CreateScratchBeside, not the system's temporary folder:\n${message}")
endif()
file(TOUCH ${STAMP})
