# The core stays free of widgets: velmo-print loads neither Qt Widgets nor Qt PrintSupport,
# and the configure-time check refuses a core library that can reach them.
set(velmo_core_forbidden "Qt6Widgets;Qt6PrintSupport")
add_test(NAME core_print_loads_no_widgets
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velmo-print> "-DFORBIDDEN=${velmo_core_forbidden}"
          "-DRUN=${CMAKE_SOURCE_DIR}/tests/data/documents/known-design;${CMAKE_CURRENT_BINARY_DIR}/core_print.pdf"
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckLoadedLibraries.cmake)
# The same check on the window program must find Qt Widgets, or it finds nothing at all.
add_test(NAME core_check_sees_widgets
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velmo> "-DFORBIDDEN=${velmo_core_forbidden}"
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckLoadedLibraries.cmake)
set_tests_properties(core_check_sees_widgets PROPERTIES
  PASS_REGULAR_EXPRESSION "velmo loads libQt6Widgets")

# The configure-time check on a small project, one configure per way of reaching the
# widget library; only "clean" may configure.
foreach(case clean direct private_two_down through_imported conditional alias file_name)
  add_test(NAME core_check_${case}
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_SOURCE_DIR}/corecheck
            -B ${CMAKE_CURRENT_BINARY_DIR}/corecheck-${case} -G ${CMAKE_GENERATOR}
            -DCASE=${case})
  if(case STREQUAL "clean")
    set_tests_properties(core_check_${case} PROPERTIES FAIL_REGULAR_EXPRESSION "Core target")
  else()
    set_tests_properties(core_check_${case} PROPERTIES
      PASS_REGULAR_EXPRESSION "Core target (core|middle) (reaches Fake::Widgets|links /usr/lib/libQt6Widgets)")
  endif()
endforeach()
