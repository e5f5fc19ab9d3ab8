// Loading of the signal engine library: to be filled.
