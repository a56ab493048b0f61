# cmake -DPROGRAM=<file> -DFORBIDDEN=<names;...> [-DRUN=<arguments;...>] -P CheckLoadedLibraries.cmake
# Fails when PROGRAM loads a library named lib<name>.so for one of FORBIDDEN: among the
# libraries the dynamic loader resolves for it (ldd), and, with RUN, among every file the
# loader opens while the program runs with those arguments (plugins included).
cmake_minimum_required(VERSION 3.21)

foreach(required PROGRAM FORBIDDEN)
  if(NOT ${required})
    message(FATAL_ERROR "CheckLoadedLibraries: ${required} is not given")
  endif()
endforeach()
get_filename_component(program_name ${PROGRAM} NAME)

# Each listing must show Qt Core: an empty or failed listing would pass any check.
function(check_listing what listing)
  if(NOT listing MATCHES "libQt6Core\\.so")
    message(FATAL_ERROR "${program_name}: ${what} does not list Qt Core; cannot tell what "
                        "it loads:\n${listing}")
  endif()
  foreach(name IN LISTS FORBIDDEN)
    if(listing MATCHES "lib${name}\\.so")
      message(FATAL_ERROR "${program_name} loads lib${name} (${what})")
    endif()
  endforeach()
endfunction()

execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE needed ERROR_VARIABLE needed
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${needed}")
endif()
check_listing("linked libraries" "${needed}")

if(DEFINED RUN)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files QT_QPA_PLATFORM=offscreen
                          ${PROGRAM} ${RUN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE opened RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program_name} ${RUN} failed (${status}):\n${out}")
  endif()
  check_listing("files opened while running" "${opened}")
endif()
message(STATUS "${program_name} loads none of: ${FORBIDDEN}")
