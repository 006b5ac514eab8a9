# Links with mold, or else lld, where the machine has one: a test program
# links the editor's layers, Qt and FFmpeg, and the system's linker spent
# minutes of a cold build on some fifty programs. Off, or with neither
# installed, the compiler's own linker links as before.
option(NORVO_FAST_LINKER "Link with mold or lld when one is installed" ON)
if(NORVO_FAST_LINKER)
  include(CheckLinkerFlag)
  foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} NORVO_LINKER_${linker})
    if(NORVO_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
endif()
