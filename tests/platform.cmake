# Tests of the platform layer and the number rules.
velmo_add_test(NAME tst_numberrules SOURCES tst_numberrules.cpp LIBS velmo_platform ONE_LOCALE)
velmo_add_test(NAME tst_platform SOURCES tst_platform.cpp LIBS velmo_platform velmo_platform_widgets)
velmo_add_test(NAME tst_safefiles SOURCES tst_safefiles.cpp LIBS velmo_files velmo_platform ONE_LOCALE)
