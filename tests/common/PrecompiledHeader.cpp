// The target that compiles the headers the test programs share (see
// orvela_add_test); it needs a source of its own.
