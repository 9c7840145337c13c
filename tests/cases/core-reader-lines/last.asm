 fdb last
last: fcb 2