// The application object: to be filled.
