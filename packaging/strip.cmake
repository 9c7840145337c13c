# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on its staging tree before it builds the package: strips the
# programs as Debian's dh_strip does, symbols and the compiler's .comment and
# .note sections too.
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_ASM_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
