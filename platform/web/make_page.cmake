# make_page.cmake -- writes the page (index.html) into the site folder without what only its
# developers read: its HTML and CSS comments, its scripts' whole-line comments and the indentation
# of every line. A player's first visit loads about 2 KB less, and the page parses sooner.
#
#   cmake -DSOURCE=index.html -DTARGET=SITE_DIR/index.html -P make_page.cmake
foreach(name SOURCE TARGET)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "make_page.cmake needs -D${name}=...")
  endif()
endforeach()
file(READ "${SOURCE}" page)
string(REGEX REPLACE "<!--([^-]|-[^-]|--[^>])*-->\n?" "" page "${page}")
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/\n?" "" page "${page}")
# Only comments that fill their line: a // inside a line may be part of an address.
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" page "${page}")
string(REGEX REPLACE "\n[ ]+" "\n" page "${page}")
file(WRITE "${TARGET}" "${page}")
