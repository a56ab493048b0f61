# Tests of the documents area.
