"""Texts of the hub and its settings window."""
