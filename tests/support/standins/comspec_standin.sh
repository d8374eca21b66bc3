#!/bin/sh
# Stand-in command interpreter for the tests. Appends its parameter text to comspec.log in
# the working directory; when BHR_STANDIN_MAKES names a file and the parameter text contains
# BHR_STANDIN_WHEN (any text when that is empty), creates that file, as a tool's product.
printf '%s\n' "$1" >> comspec.log
if [ -n "$BHR_STANDIN_MAKES" ]; then
  case "$1" in
    *"$BHR_STANDIN_WHEN"*) : > "$BHR_STANDIN_MAKES" ;;
  esac
fi
exit 0
