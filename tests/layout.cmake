# Tests of the layout area.
velmo_add_test(NAME tst_nudge SOURCES tst_nudge.cpp LIBS velmo_window_test_support ONE_LOCALE)
velmo_add_test(NAME tst_stylebar SOURCES tst_stylebar.cpp LIBS velmo_window_test_support)
velmo_add_test(NAME tst_papersettings SOURCES tst_papersettings.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_window_test_support)
