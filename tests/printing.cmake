# Tests of the printing area.
velmo_add_test(NAME tst_printlayout SOURCES tst_printlayout.cpp LIBS velmo_printdialog)
velmo_add_test(NAME tst_printoutput SOURCES tst_printoutput.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printdialog)
velmo_add_test(NAME tst_printdialog SOURCES tst_printdialog.cpp LIBS velmo_printdialog)
velmo_add_test(NAME tst_readers_fuzz SOURCES tst_readers_fuzz.cpp LIBS velmo_printing ONE_LOCALE)

# A private CUPS server with a cups-pdf queue for the tests that print on a real printer;
# started and stopped around them. Without root or CUPS the start is skipped, and so are
# those tests.
string(MD5 velmo_cups_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${velmo_cups_hash}" 0 8 velmo_cups_hash)
set(VELMO_CUPS_DIR /tmp/velmo-cups-${velmo_cups_hash})
add_test(NAME printing_cups_start
  COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/cups-test-printer.sh start ${VELMO_CUPS_DIR})
add_test(NAME printing_cups_stop
  COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/cups-test-printer.sh stop ${VELMO_CUPS_DIR})
set_tests_properties(printing_cups_start PROPERTIES FIXTURES_SETUP cups_printer
  SKIP_RETURN_CODE 77 RESOURCE_LOCK cups_printer)
set_tests_properties(printing_cups_stop PROPERTIES FIXTURES_CLEANUP cups_printer
  RESOURCE_LOCK cups_printer)
velmo_add_test(NAME tst_printcups SOURCES tst_printcups.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printdialog FIXTURES_REQUIRED cups_printer
  ENVIRONMENT CUPS_SERVER=${VELMO_CUPS_DIR}/cups.sock VELMO_CUPS_OUT=${VELMO_CUPS_DIR}/pdf)
set_tests_properties(tst_printcups PROPERTIES RESOURCE_LOCK cups_printer)

velmo_add_test(NAME tst_printcommand SOURCES tst_printcommand.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printing)
add_dependencies(tst_printcommand velmo-print)

velmo_add_test(NAME tst_printshop SOURCES tst_printshop.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printing PkgConfig::QPDF)
add_dependencies(tst_printshop velmo-print)
velmo_add_test(NAME tst_printshopcheck SOURCES tst_printshopcheck.cpp tst_printpdf.h
  tst_printpdf.cpp LIBS velmo_printing)
add_dependencies(tst_printshopcheck velmo-print)

# Printing for a list of people: the CSV reader and the jobs made from it.
velmo_add_test(NAME tst_mergelist SOURCES tst_mergelist.cpp LIBS velmo_printing)
velmo_add_test(NAME tst_printmerge SOURCES tst_printmerge.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printing)
add_dependencies(tst_printmerge velmo-print)

velmo_add_test(NAME tst_sheets SOURCES tst_sheets.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printing)
add_dependencies(tst_sheets velmo-print)

velmo_add_test(NAME tst_qrcode SOURCES tst_qrcode.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printing)
velmo_add_test(NAME tst_ownfiles SOURCES tst_ownfiles.cpp LIBS velmo_printing ONE_LOCALE)
velmo_add_test(NAME tst_decodedmasters SOURCES tst_decodedmasters.cpp tst_printpdf.h
  tst_printpdf.cpp LIBS velmo_printing ONE_LOCALE)

# Vertical cards read upright: the portrait pages of the cut card and the print shop.
velmo_add_test(NAME tst_printportrait SOURCES tst_printportrait.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printdialog)
add_dependencies(tst_printportrait velmo-print)

# The print shop's page in CMYK, PDF/X-1a.
velmo_add_test(NAME tst_printshopx1a SOURCES tst_printshopx1a.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_printing)
add_dependencies(tst_printshopx1a velmo-print)
