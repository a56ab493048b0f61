# Tests of the printing area.
