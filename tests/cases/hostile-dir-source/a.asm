start fcb 1
