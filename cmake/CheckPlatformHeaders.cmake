# Fails when a source outside a platform's own folders includes that platform's headers: Qt
# only under a qt/ folder (or in a qt_* test), Windows only under win32/, windows/ or wine/ (the
# harness of the checks under Wine), emscripten only under web/.
# Run as: cmake -DROOT=<source dir> -P CheckPlatformHeaders.cmake
set(platforms Qt Windows emscripten)
set(Qt_home "(^|/)qt(/|_)")
set(Qt_headers "[<\"](Q[A-Za-z0-9]+|Qt[A-Za-z0-9]*/[^>\"]*)[>\"]")
set(Windows_home "(^|/)(win32|windows|wine)/")
set(Windows_headers
    "[<\"]([a-z0-9]*/)?(windows|winuser|wingdi|winbase|windef|winnt|winreg|commctrl|commdlg|shellapi|shlobj|shlwapi|objbase|ole2|wincodec|mmsystem|io|direct|process)\\.h[>\"]")
set(emscripten_home "(^|/)web/")
set(emscripten_headers "[<\"]emscripten(\\.h|/[^>\"]*)[>\"]")

file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
     ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp)
set(bad "")
foreach(f ${sources})
  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(p ${platforms})
    if(f MATCHES "${${p}_home}")
      continue()
    endif()
    foreach(line ${includes})
      if(line MATCHES "${${p}_headers}")
        list(APPEND bad "${f}: ${p} header in ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
list(LENGTH sources count)
if(count LESS 50)
  message(FATAL_ERROR "only ${count} sources found under ${ROOT}: wrong ROOT?")
endif()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "platform headers outside their platform's folders:\n  ${text}")
endif()
message(STATUS "${count} sources: every platform header stays in its platform's folders")
