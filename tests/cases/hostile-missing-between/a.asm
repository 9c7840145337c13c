start ldaa #1
