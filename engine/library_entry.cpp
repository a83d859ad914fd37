// The shared engine library: everything lives in the engine's static library, linked in whole.
