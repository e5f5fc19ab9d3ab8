// Keeps sstv_modem a valid library while it has no sources of its own.
