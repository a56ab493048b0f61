# Tests of the items area.
velmo_add_test(NAME tst_itemrenderer SOURCES tst_itemrenderer.cpp tst_printpdf.h tst_printpdf.cpp
  LIBS velmo_items velmo_printing)
velmo_add_test(NAME tst_fontcatalogue SOURCES tst_fontcatalogue.cpp LIBS velmo_items)
