# Tests of the main window.
velmo_add_test(NAME tst_mainwindow SOURCES tst_mainwindow.cpp LIBS velmo_window_test_support)
velmo_add_test(NAME tst_handover SOURCES tst_handover.cpp LIBS velmo_window_test_support)
velmo_add_test(NAME tst_commandbar SOURCES tst_commandbar.cpp LIBS velmo_window_test_support)
velmo_add_test(NAME tst_printfromwindow SOURCES tst_printfromwindow.cpp tst_printpdf.h tst_printpdf.cpp LIBS velmo_window_test_support)
velmo_add_test(NAME tst_bundleexchange SOURCES tst_bundleexchange.cpp LIBS velmo_window_test_support velmo_bundle)
add_dependencies(tst_bundleexchange bindlex)
velmo_add_test(NAME tst_userroad SOURCES tst_userroad.cpp tst_printpdf.h tst_printpdf.cpp LIBS velmo_shell)
add_dependencies(tst_userroad bindlex)
velmo_add_test(NAME tst_savefailures SOURCES tst_savefailures.cpp
  LIBS velmo_window_test_support bindlex_core)
add_dependencies(tst_savefailures velmo-print)
