// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/asm.h"

int main(int argc, char** argv) { run(argc, argv); }
