# Tests of the layout area.
