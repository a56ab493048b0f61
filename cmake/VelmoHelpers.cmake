# velmo_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#                [FIXTURES_REQUIRED <fixtures...>] [ENVIRONMENT <VAR=value...>] [ONE_LOCALE])
# Builds a Qt Test executable and registers it with CTest twice: as <name> under the
# calling environment's locale and as <name>_ja under ja_JP.UTF-8 (label "ja"). ONE_LOCALE
# registers <name> alone, for a program whose behaviour does not depend on the locale
# (bytes, pictures, files, keys) or that runs its own rows per locale (TestLocales.h).
# Every test runs offscreen; the test's own main (VELMO_TEST_MAIN) gives it a fresh HOME
# and XDG folders.
function(velmo_add_test)
  cmake_parse_arguments(T "ONE_LOCALE" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;FIXTURES_REQUIRED;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE velmo_test_support Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(T_ENV "QT_QPA_PLATFORM=offscreen;VELMO_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
  if(T_ENVIRONMENT)
    list(APPEND T_ENV ${T_ENVIRONMENT})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENV}" TIMEOUT ${T_TIMEOUT})
  if(T_FIXTURES_REQUIRED)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES_REQUIRED}")
  endif()
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  # Once more under the Japanese locale of the program's users (fontconfig and Qt name
  # things differently there). Tests that need a fixture (the private CUPS printer) run
  # once: their fixture is set up around a single run.
  if(NOT T_FIXTURES_REQUIRED AND NOT T_ONE_LOCALE)
    add_test(NAME ${T_NAME}_ja COMMAND ${T_NAME})
    set_tests_properties(${T_NAME}_ja PROPERTIES
      ENVIRONMENT "${T_ENV};LANG=ja_JP.UTF-8;LC_ALL=ja_JP.UTF-8;LANGUAGE=ja"
      TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS};ja")
  endif()
endfunction()
