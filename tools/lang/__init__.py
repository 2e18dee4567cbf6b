"""One module per interface language: TEXT (every fixed key) and the templates of the map tasks."""
