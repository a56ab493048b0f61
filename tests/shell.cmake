# Tests of the main window.
velmo_add_test(NAME tst_mainwindow SOURCES tst_mainwindow.cpp LIBS velmo_window_test_support)
velmo_add_test(NAME tst_handover SOURCES tst_handover.cpp LIBS velmo_window_test_support ONE_LOCALE)
add_dependencies(tst_handover velmo)
velmo_add_test(NAME tst_commandbar SOURCES tst_commandbar.cpp LIBS velmo_window_test_support)
velmo_add_test(NAME tst_controls SOURCES tst_controls.cpp LIBS velmo_window_test_support)
velmo_add_test(NAME tst_printfromwindow SOURCES tst_printfromwindow.cpp tst_printpdf.h tst_printpdf.cpp LIBS velmo_window_test_support)
# The items over the one-point image on the canvas as on paper, and presses where they meet.
velmo_add_test(NAME tst_canvasstacking SOURCES tst_canvasstacking.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_window_test_support ONE_LOCALE)
velmo_add_test(NAME tst_bundleexchange SOURCES tst_bundleexchange.cpp LIBS velmo_window_test_support velmo_bundle ONE_LOCALE)
add_dependencies(tst_bundleexchange bindlex)
velmo_add_test(NAME tst_userroad SOURCES tst_userroad.cpp tst_printpdf.h tst_printpdf.cpp LIBS velmo_window_test_support)
add_dependencies(tst_userroad bindlex)
velmo_add_test(NAME tst_savefailures SOURCES tst_savefailures.cpp
  LIBS velmo_window_test_support bindlex_core)
add_dependencies(tst_savefailures velmo-print)
add_dependencies(tst_printfromwindow velmo-print)
# Drawing at the device pixel ratio: at scale factor 2, and the same checks at 1.
velmo_add_test(NAME tst_sharpness SOURCES tst_sharpness.cpp LIBS velmo_window_test_support
  ENVIRONMENT QT_SCALE_FACTOR=2 ONE_LOCALE)
add_test(NAME tst_sharpness_1x COMMAND tst_sharpness)
set_tests_properties(tst_sharpness_1x PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1" TIMEOUT 300)
velmo_add_test(NAME tst_printshopwindow SOURCES tst_printshopwindow.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_window_test_support)
velmo_add_test(NAME tst_qrwindow SOURCES tst_qrwindow.cpp LIBS velmo_window_test_support)
# The window's keys, undo and redo through the design's history, and the title.
velmo_add_test(NAME tst_undokeys SOURCES tst_undokeys.cpp LIBS velmo_window_test_support ONE_LOCALE)
velmo_add_test(NAME tst_portrait SOURCES tst_portrait.cpp LIBS velmo_window_test_support ONE_LOCALE)
# The window's views follow the design and the selection, through every change and undo.
velmo_add_test(NAME tst_views SOURCES tst_views.cpp LIBS velmo_window_test_support)
# The canvas's view zoom: sizes, millimetres, saved bytes and pixels against 100 %.
velmo_add_test(NAME tst_zoom SOURCES tst_zoom.cpp LIBS velmo_window_test_support ONE_LOCALE)
