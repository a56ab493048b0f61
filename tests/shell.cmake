# Tests of the main window.
velmo_add_test(NAME tst_mainwindow SOURCES tst_mainwindow.cpp LIBS velmo_shell)
