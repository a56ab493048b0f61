# Tests of the documents area.
velmo_add_test(NAME tst_carddocument SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_carddocument.cpp
  LIBS velmo_documents ONE_LOCALE)
velmo_add_test(NAME tst_carddocumentnames SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_carddocumentnames.cpp
  LIBS velmo_documents)
velmo_add_test(NAME tst_carddocumentfuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_carddocumentfuzz.cpp
  LIBS velmo_documents ONE_LOCALE)
# The card document, the library panel and the resume state in the main window.
velmo_add_test(NAME tst_documentwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_documentwindow.cpp
  LIBS velmo_shell)
velmo_add_test(NAME tst_library SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_library.cpp
  LIBS velmo_shell)
velmo_add_test(NAME tst_resume SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_resume.cpp
  LIBS velmo_shell)
# The resume test restarts the real program.
add_dependencies(tst_resume velmo)
# The design document without a window: its rules, reading, loading and the print job.
velmo_add_test(NAME tst_carddesign SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_carddesign.cpp
  LIBS velmo_design velmo_printing)
# The design's undo history without a window.
velmo_add_test(NAME tst_designhistory SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_designhistory.cpp
  LIBS velmo_design ONE_LOCALE)
