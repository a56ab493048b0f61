# Tests of the documents area.
velmo_add_test(NAME tst_carddocument SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_carddocument.cpp
  LIBS velmo_documents)
velmo_add_test(NAME tst_carddocumentnames SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_carddocumentnames.cpp
  LIBS velmo_documents)
velmo_add_test(NAME tst_carddocumentfuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_carddocumentfuzz.cpp
  LIBS velmo_documents)
