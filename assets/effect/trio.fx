// Trio compositions: a luma mask of a third channel, and three channels in three zones.
