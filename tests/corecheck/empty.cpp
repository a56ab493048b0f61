// A source for the check's libraries; nothing is built from it.
