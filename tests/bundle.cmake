# Tests of the bundle area.
velmo_add_test(NAME tst_bundle SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bundle.cpp
  LIBS velmo_bundle velmo_platform ONE_LOCALE)
velmo_add_test(NAME tst_bindlex SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bindlex.cpp
  LIBS bindlex_core velmo_bundle velmo_platform ONE_LOCALE)
add_dependencies(tst_bindlex bindlex)
velmo_add_test(NAME tst_bundle_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bundle_fuzz.cpp
  LIBS velmo_bundle velmo_platform ONE_LOCALE)
