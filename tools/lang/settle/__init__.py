"""Texts of the settlement, the award dialog and the newbie guide."""
