"""Texts of the desktop advertisement window and the advertising consent question."""
