# Tests of the items area.
