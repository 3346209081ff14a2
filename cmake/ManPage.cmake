# Writes the man page of verolith-cli from the program's own help: the top-level help
# and every command's help, so that the page cannot drift from the program.
# cmake -DCLI=<verolith-cli> -DOUT=<page.1> -DVERSION=<version> -P ManPage.cmake
# Writes OUT and OUT.gz (gzip -9n: no name or time stamp, the same bytes every time).

function(help_of out)
  execute_process(COMMAND ${CLI} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} ${ARGN} --help failed: ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text for roff: backslashes kept, minus signs as minus signs, no line read as a request.
function(roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The sections of one help text ("Options:", "Positionals:", ...) as roff: each
# option a tagged paragraph. The first line (the description) and the usage line are
# returned apart. Subcommand lists are left out; each command has its own part.
function(help_to_roff help description_out usage_out body_out)
  string(REPLACE ";" "\\;" help "${help}")
  string(REPLACE "\n" ";" lines "${help}")
  set(description "")
  set(usage "")
  set(body "")
  set(section "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^Usage: [^ ]*verolith-cli(.*)$")
      set(usage "verolith-cli${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([A-Za-z ]+):$")
      set(section "${CMAKE_MATCH_1}")
      if(NOT section STREQUAL "Subcommands")
        roff_text(title "${section}")
        string(APPEND body ".PP\n\\fB${title}:\\fR\n")
      endif()
    elseif(section STREQUAL "Subcommands")
    elseif(line MATCHES "^  ([^ ].*[^ ])   *([^ ].*)$")
      roff_text(t "${CMAKE_MATCH_1}")
      roff_text(d "${CMAKE_MATCH_2}")
      string(APPEND body ".TP\n\\fB${t}\\fR\n${d}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
      # A term too long for the column: its text follows on the next line.
      roff_text(t "${CMAKE_MATCH_1}")
      string(APPEND body ".TP\n\\fB${t}\\fR\n")
    elseif(line MATCHES "^ +([^ ].*)$")
      roff_text(d "${CMAKE_MATCH_1}")
      string(APPEND body "${d}\n")
    elseif(NOT line STREQUAL "" AND section STREQUAL "" AND usage STREQUAL "")
      string(APPEND description "${line}\n")
    endif()
  endforeach()
  string(STRIP "${description}" description)
  roff_text(description "${description}")
  roff_text(usage "${usage}")
  set(${description_out} "${description}" PARENT_SCOPE)
  set(${usage_out} "${usage}" PARENT_SCOPE)
  set(${body_out} "${body}" PARENT_SCOPE)
endfunction()

help_of(top)
help_to_roff("${top}" top_description top_usage top_body)
string(REGEX REPLACE "^Verolith: " "" name_line "${top_description}")

# The command names, in the order the help lists them.
set(commands "")
string(REGEX MATCH "\nSubcommands:\n.*$" listing "${top}")
string(REPLACE "\n" ";" listing "${listing}")
foreach(line IN LISTS listing)
  if(line MATCHES "^  ([a-z][a-z-]*)( |$)")
    list(APPEND commands "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT commands)
  message(FATAL_ERROR "no commands found in the help of ${CLI}")
endif()

set(page ".\\\" Written from the help of verolith-cli by cmake/ManPage.cmake.
.TH VEROLITH\\-CLI 1 \"\" \"verolith\\-cli ${VERSION}\" \"User Commands\"
.SH NAME
verolith\\-cli \\- ${name_line}
.SH SYNOPSIS
.B verolith\\-cli
[\\fB\\-\\-home\\fR \\fIDIR\\fR] \\fICOMMAND\\fR [\\fIOPTIONS\\fR]
.SH DESCRIPTION
${top_description}.
Texts are printed as UTF\\-8, fields separated by a tab.
.SH OPTIONS
${top_body}.SH COMMANDS
")
foreach(command IN LISTS commands)
  help_of(help ${command})
  help_to_roff("${help}" description usage body)
  string(APPEND page ".SS ${command}\n${description}.\n.PP\nUsage: \\fB${usage}\\fR\n${body}")
endforeach()
string(APPEND page ".SH FILES
The catalogue folder holds
.IR Verolith.ini ,
.I verolith.log
and the catalogue in
.IR data/ .
For a program in a folder of its own it is the folder of the executable; for an
installed program (one with
.I share/verolith
beside its
.IR bin/ )
it is
.IR $XDG_DATA_HOME/Verolith ,
by default
.IR \\(ti/.local/share/Verolith .
.B \\-\\-home
names another.
.B verolith\\-cli info
prints the folder in use.
.SH EXIT STATUS
0 when the command succeeded, 1 on an error (reported on standard error), 2 on a usage
error.
The desktop program
.B verolith
works on the same catalogue.
")

file(WRITE "${OUT}" "${page}")
execute_process(COMMAND gzip -9nf -k "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUT} failed")
endif()
