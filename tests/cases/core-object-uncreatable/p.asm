 xyz
