"""Texts of the battle HUD."""
