// A file-system reader.
