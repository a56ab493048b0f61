# Tests of the images area.
velmo_add_test(NAME tst_images_loading SOURCES tst_images_loading.cpp LIBS velmo_images ONE_LOCALE)
velmo_add_test(NAME tst_images_pictures SOURCES tst_images_pictures.cpp LIBS velmo_images ONE_LOCALE)
velmo_add_test(NAME tst_images_intake SOURCES tst_images_intake.cpp LIBS velmo_images ONE_LOCALE)
velmo_add_test(NAME tst_picturedrag SOURCES tst_picturedrag.cpp LIBS velmo_shell ONE_LOCALE)
velmo_add_test(NAME tst_picturewindow SOURCES tst_picturewindow.cpp LIBS velmo_window_test_support ONE_LOCALE)
velmo_add_test(NAME tst_images_fuzz SOURCES tst_images_fuzz.cpp LIBS velmo_images ONE_LOCALE)
