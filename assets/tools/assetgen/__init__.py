"""Asset generator: placeholder pictures, synthesised sounds, particle lists and the font."""
