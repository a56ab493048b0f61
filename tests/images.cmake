# Tests of the images area.
velmo_add_test(NAME tst_images_loading SOURCES tst_images_loading.cpp LIBS velmo_images)
velmo_add_test(NAME tst_images_pictures SOURCES tst_images_pictures.cpp LIBS velmo_images)
velmo_add_test(NAME tst_images_intake SOURCES tst_images_intake.cpp LIBS velmo_images)
