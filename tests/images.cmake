# Tests of the images area.
