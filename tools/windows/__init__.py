"""Window templates, one module per group of windows; each module has WINDOWS: class -> builder."""
