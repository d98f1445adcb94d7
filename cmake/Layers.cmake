# The layers of the product, lowest first, and what each one stands on. This one table
# is what the build links by (torva_library, torva_program) and what the layering test
# (tools/check_layers.cmake) checks every #include of the sources against: a layer
# includes its own headers and those of the layers it names, nothing else, and it may
# name only layers above it in this list, so every arrow points down.
#
#   torva_layer(NAME [FILES path...] [USES layer...])
#
# NAME is a folder of the project, built as the library torva_NAME. A layer with FILES
# is those files of another folder: a program's entry, or headers that a higher layer
# may read without standing on the rest of their folder.

function(torva_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILES;USES")
  foreach(used IN LISTS arg_USES)
    if(NOT used IN_LIST TORVA_LAYERS)
      message(FATAL_ERROR "cmake/Layers.cmake: ${name} uses ${used}, which is not a layer below it")
    endif()
  endforeach()
  set(TORVA_LAYERS ${TORVA_LAYERS} ${name} PARENT_SCOPE)
  set(TORVA_LAYER_USES_${name} ${arg_USES} PARENT_SCOPE)
  set(TORVA_LAYER_FILES_${name} ${arg_FILES} PARENT_SCOPE)
endfunction()

set(TORVA_LAYERS "")

# The operating system's plain services: the machine's clocks, libraries loaded when
# first needed.
torva_layer(system)
# Text: the glyph of a cell, a key and the editor's text; UTF-8 and code page 437; widths,
# grapheme clusters, case and normalisation; which encoding a file is read and written in.
torva_layer(text USES system)
# The sound device: the speaker's square wave on the audio device, and whether a tone
# can be heard at all.
torva_layer(speaker USES system)
# The terminal platform: the screen model and its services, keys, mouse, the clock and
# the timer tick, the backends (terminal, plain streams, headless).
torva_layer(console USES text speaker system)
# The places of the programs that can end with the run-time error report, one table.
torva_layer(run_error_sites FILES app/run_error_sites.h USES console)
# The pictures: the graphics layer, its stroked fonts, the presenters.
torva_layer(graphics USES console text system)
# Every file-system call on the user's files.
torva_layer(storage USES console text)
# The settings file and the topic files.
torva_layer(files USES run_error_sites storage console text)
# Key maps, windows, the bar menu.
torva_layer(ui USES console text)
# The texts and codes the editor reports about its file (the checker quotes them).
torva_layer(memo_messages FILES memo/memo_messages.h USES text)
# The memo editor.
torva_layer(memo USES memo_messages ui storage console text)
# torva --check and --fix.
torva_layer(check USES memo_messages files storage console text)
# torva's screens.
torva_layer(shell USES run_error_sites memo ui files graphics storage console text)
# tvset.
torva_layer(setup USES run_error_sites files storage console text)
# What both programs share: the entry that picks the backend and gives the terminal
# back, and the command line.
torva_layer(app USES console system text)

# The programs.
torva_layer(torva FILES shell/main.cpp USES shell check app console text)
torva_layer(tvset FILES setup/main.cpp USES setup app console text)
torva_layer(ui_demo FILES ui/demo/main.cpp USES ui app console)
