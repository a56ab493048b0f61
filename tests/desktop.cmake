# Tests of Velmo as a desktop application: faces and icon, file type, package.
velmo_add_test(NAME tst_desktop SOURCES tst_desktop.cpp
  LIBS velmo_window_test_support velmo_bundle Qt6::Svg ONE_LOCALE)
target_compile_definitions(tst_desktop PRIVATE VELMO_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
add_dependencies(tst_desktop velmo)

# The install and the Debian package, checked with the desktop's own validators; skipped
# where one of them is not installed.
add_test(NAME tst_package
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tst_package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(tst_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
