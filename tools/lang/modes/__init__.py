"""Texts of the endless-mode window and the level list."""
