# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, and the Debian package made of it.
include(GNUInstallDirs)

set(ASM_PACKAGE_HOMEPAGE "https://github.com/asm6801/asm6801"
    CACHE STRING "Homepage named in the package and its copyright file")
# The project's own address: the copyright file's Upstream-Contact, whoever
# packages it.
set(ASM_UPSTREAM_CONTACT "asm6801 maintainers <asm6801@users.noreply.github.com>"
    CACHE STRING "Upstream's contact, named in the copyright file, as \"Name <address>\"")
# Debian's packaging tools take the maintainer from DEBFULLNAME and DEBEMAIL.
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(default_maintainer "${ASM_UPSTREAM_CONTACT}")
endif()
set(ASM_PACKAGE_MAINTAINER "${default_maintainer}"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")
set(ASM_VIM_DIR ${CMAKE_INSTALL_DATADIR}/vim/vimfiles
    CACHE PATH "Vim's system-wide runtime directory (compiler/ and syntax/ go below it)")
set(ASM_EMACS_DIR ${CMAKE_INSTALL_DATADIR}/emacs/site-lisp
    CACHE PATH "Emacs' site-lisp directory")
set(ASM_NVIM_DIR ${CMAKE_INSTALL_DATADIR}/nvim/site
    CACHE PATH "Neovim's system-wide runtime directory (lua/ and syntax/ go below it)")

# Every program this tree builds, with its manual page.
set(programs)
foreach(program asm68hc11 asm6301 asm6801 dis6801 sim6801 asm6801-lsp)
  if(TARGET ${program})
    list(APPEND programs ${program})
  endif()
endforeach()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog are installed compressed, as Debian wants
# them: gzip -9, and -n so that the archive holds no name or time stamp.
find_program(ASM_GZIP gzip REQUIRED)
set(packaged ${CMAKE_BINARY_DIR}/packaged)
set(compressed)
foreach(program ${programs})
  list(APPEND compressed ${CMAKE_SOURCE_DIR}/docs/${program}.1)
endforeach()
# The source tree's copy names its licence on the first line; the installed
# files are pure changelog and copyright format, which has no comments.
foreach(name changelog copyright)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/${name} text)
  string(REGEX REPLACE "^# SPDX-License-Identifier:[^\n]*\n" "" text "${text}")
  file(CONFIGURE OUTPUT ${packaged}/${name} CONTENT "${text}" @ONLY)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_CURRENT_LIST_DIR}/${name})
endforeach()
list(APPEND compressed ${packaged}/changelog)
set(gzipped)
foreach(file ${compressed})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${packaged}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${packaged}/${name}.tmp
    COMMAND ${ASM_GZIP} -9nf ${packaged}/${name}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${packaged}/${name}.tmp.gz ${packaged}/${name}.gz
    DEPENDS ${file} VERBATIM)
  list(APPEND gzipped ${packaged}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${gzipped})
list(FILTER gzipped INCLUDE REGEX "\\.1\\.gz$")
install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${packaged}/copyright ${packaged}/changelog.gz
              ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/guide.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The guide's pictures, where its links find them.
install(FILES ${CMAKE_SOURCE_DIR}/docs/images/cycle-hints.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/images)
# The examples by name: a run of the README's first command leaves an m.out
# beside them, which is no documentation.
install(FILES ${CMAKE_SOURCE_DIR}/examples/68hc11/echo.asm
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/68hc11)
install(FILES ${CMAKE_SOURCE_DIR}/examples/hd6301/timer.asm
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/hd6301)
install(FILES ${CMAKE_SOURCE_DIR}/editors/vim/compiler/asm6801.vim DESTINATION ${ASM_VIM_DIR}/compiler)
install(FILES ${CMAKE_SOURCE_DIR}/editors/vim/syntax/asm6801.vim DESTINATION ${ASM_VIM_DIR}/syntax)
install(FILES ${CMAKE_SOURCE_DIR}/editors/emacs/asm6801-mode.el DESTINATION ${ASM_EMACS_DIR})
# The VS Code extension, where the build made it: vsce needs the tools that
# npm ci installs, which a machine that builds the package may lack.
if(ASM_VSIX)
  install(FILES ${ASM_VSIX} DESTINATION ${CMAKE_INSTALL_DATADIR}/asm6801)
endif()
# Neovim reads neither Vim's runtime directory nor its syntax files there.
install(FILES ${CMAKE_SOURCE_DIR}/editors/vim/syntax/asm6801.vim DESTINATION ${ASM_NVIM_DIR}/syntax)
if(TARGET asm6801-lsp)
  install(FILES ${CMAKE_SOURCE_DIR}/editors/nvim/lua/asm6801.lua DESTINATION ${ASM_NVIM_DIR}/lua)
endif()
# The parts' registers, one include file each, written from the table that
# dis6801 names them by.
install(FILES ${ASM_DEVICE_INCLUDES} DESTINATION ${CMAKE_INSTALL_DATADIR}/asm6801/devices)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME asm6801)

set(CPACK_PACKAGE_NAME asm6801)
set(CPACK_PACKAGE_CONTACT "${ASM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "The asm6801 contributors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cross-assemblers for the Motorola 68HC11 and Hitachi HD6301")
set(CPACK_PACKAGE_DESCRIPTION [=[
asm68hc11 and asm6301 are two-pass absolute assemblers for the 6801
family of 8-bit microcontrollers: the Motorola 68HC11, with its Y index
register and bit instructions, and the Hitachi HD6301/6303, with its
mask and bit-number instructions. Each assembles the named source files
as one program into Motorola S-records and prints a listing with
optional machine-cycle counts.]=])
if(TARGET asm6801)
  string(APPEND CPACK_PACKAGE_DESCRIPTION [=[
 The front end asm6801 runs either of them
as build tools expect: an object file named on the command line in
S-record, Intel HEX or binary format, diagnostics in the form compilers
use, and nothing left behind by a failed run.]=])
endif()
if(TARGET dis6801)
  string(APPEND CPACK_PACKAGE_DESCRIPTION [=[
 The disassembler
dis6801 turns a ROM image back into a source that either assembler
turns into the same bytes at the same addresses.]=])
endif()
if(TARGET sim6801)
  string(APPEND CPACK_PACKAGE_DESCRIPTION [=[
 The simulator
sim6801 runs an image, or one routine of it, on either CPU and counts
every cycle, for tests of firmware without the board.]=])
endif()
if(TARGET asm6801-lsp)
  string(APPEND CPACK_PACKAGE_DESCRIPTION [=[
 The language server
asm6801-lsp gives editors that speak the Language Server Protocol the
assembler's own diagnostics, hover, definitions, references and renames.]=])
endif()
string(APPEND CPACK_PACKAGE_DESCRIPTION [=[


The package also has the manual pages, a user guide, example programs,
and editor support: a Vim syntax file and compiler plugin, an Emacs
major mode that finds the assemblers' diagnostics and registers the
language server with eglot, and a Neovim module that starts it.]=])
# Each piece is cut to the width lintian allows where it joins the last.
if(ASM_VSIX)
  string(APPEND CPACK_PACKAGE_DESCRIPTION [=[

A VS Code extension, for code --install-extension, is in
/usr/share/asm6801.]=])
endif()
set(CPACK_PACKAGE_HOMEPAGE_URL "${ASM_PACKAGE_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS srecord)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_ASM_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
