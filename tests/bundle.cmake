# Tests of the bundle area.
