# Empty compiler generated dependencies file for vorlumen.
# This may be replaced when dependencies are built.
