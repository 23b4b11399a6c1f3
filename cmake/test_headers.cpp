// The target that holds the tests' precompiled headers; it has no code of its own.
