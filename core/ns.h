// SPDX-License-Identifier: GPL-3.0-or-later
// The assembler state and every function that touches it are compiled once
// per program. The bare programs compile them at file scope; the engine
// compiles them once per CPU, each copy in a namespace of its own (ASM_NS,
// set by the build), so that both CPUs, each with its one global state and
// its own do_op and localinit, live in one program without a clash.
#pragma once

#ifdef ASM_NS
#define ASM_BEGIN namespace ASM_NS {
#define ASM_END }
#else
#define ASM_BEGIN
#define ASM_END
#endif
