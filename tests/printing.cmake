# Tests of the printing area.
velmo_add_test(NAME tst_printlayout SOURCES tst_printlayout.cpp LIBS velmo_printing)
velmo_add_test(NAME tst_printoutput SOURCES tst_printoutput.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printing)
velmo_add_test(NAME tst_printdialog SOURCES tst_printdialog.cpp LIBS velmo_printing)
