not a database at all
