# Tests of the shell area.
