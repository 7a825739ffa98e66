# Empty dependencies file for vorlumen_game.
# This may be replaced when dependencies are built.
