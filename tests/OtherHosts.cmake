# The page and the Windows program under ctest: each host's build folder is made by a fixture
# test that runs its tools/ script, once, and every test of that host requires it. Labels:
# web (every test of the page), win32 (every test of morva.exe under Wine), engine (the engine's
# tests, here under node and Wine), chromium/firefox (the browser a page test drives), soak
# (random players), product (a product as it ships, built into dist/ and checked for hooks).
set(root ${PROJECT_SOURCE_DIR})
set(MORVA_WEB_BUILD ${root}/build-web CACHE PATH "The page's build folder (tools/web.sh)")
set(MORVA_WINDOWS_BUILD ${root}/build-windows CACHE PATH "The Windows build folder (tools/windows.sh)")
find_program(MORVA_EMCC emcc)
find_program(MORVA_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(MORVA_WINE_PROGRAM NAMES wine wine64)
set(web_found OFF)
set(windows_found OFF)
if(MORVA_EMCC)
  set(web_found ON)
endif()
if(MORVA_MINGW_CXX AND MORVA_WINE_PROGRAM)
  set(windows_found ON)
endif()
option(MORVA_TEST_WEB "Test the page in its own build folder (needs emscripten)" ${web_found})
option(MORVA_TEST_WINDOWS "Test morva.exe under Wine in its own build folder (needs MinGW-w64 and Wine)"
       ${windows_found})

if(MORVA_TEST_WEB)
  # The page's build: the product's page, the tests' page and its site, the engine's tests.
  add_test(NAME web_build COMMAND ${root}/tools/web.sh test-build)
  set_tests_properties(web_build PROPERTIES FIXTURES_SETUP web_build LABELS web TIMEOUT 1800)
  add_test(NAME web_node_modules COMMAND ${root}/tools/web.sh node-modules)
  set_tests_properties(web_node_modules PROPERTIES FIXTURES_SETUP web_node_modules LABELS web
                       TIMEOUT 600)
  # The engine's tests in WebAssembly under node, as the page's build folder registers them
  # (node is the cross build's emulator).
  add_test(NAME web_engine_tests
           COMMAND ctest --test-dir ${MORVA_WEB_BUILD} -R "^morva_tests$" --output-on-failure)
  set_tests_properties(web_engine_tests PROPERTIES FIXTURES_REQUIRED web_build
                       LABELS "web;engine" TIMEOUT 900)
  # Every browser test file, each its own test; its name says its browser (firefox*, webkit*),
  # Chromium otherwise. Each serves the tests' site on a free port of its own.
  file(GLOB web_test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.test.js)
  foreach(file ${web_test_files})
    get_filename_component(name ${file} NAME_WE)
    string(REGEX MATCH "^(firefox|webkit)" engine ${name})
    if(name STREQUAL "site")
      # The site's checks (a new build, the file page, overlays, Back) run in both browsers.
      set(engine "chromium;firefox")
    elseif(NOT engine)
      set(engine chromium)
    endif()
    set(command node --test --test-reporter=spec ${file})
    if(engine STREQUAL "webkit")
      # MiniBrowser is a window: it draws on a private X server of its own.
      set(command bash ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh 1280x1024x24 ${command})
    endif()
    add_test(NAME web_${name} COMMAND ${command})
    set_tests_properties(web_${name} PROPERTIES
      FIXTURES_REQUIRED "web_build;web_node_modules" LABELS "web;${engine}" TIMEOUT 900
      # A browser runs several processes at once: ctest counts two of its jobs for it, so that
      # under load its checks' time limits hold.
      PROCESSORS 2
      ENVIRONMENT "MORVA_WEB_DIST=${MORVA_WEB_BUILD}/test-site/web;MORVA_LAYOUT=${CMAKE_BINARY_DIR}/layout.json;PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1;PUPPETEER_SKIP_DOWNLOAD=1")
    if(engine STREQUAL "webkit")
      # About a minute on two loaded cores, half a minute more when a crashed page is played
      # again in a new browser: every WebDriver step has its own deadline well inside this.
      set_tests_properties(web_${name} PROPERTIES TIMEOUT 300)
    endif()
  endforeach()
  # The islands of the cross-host comparison on the page (tests/compare/), each engine at 100 %,
  # Chromium also at device pixel ratios of 1.5 and 2. morva_expect is this build's.
  foreach(run IN ITEMS "chromium:1" "chromium:1.5" "chromium:2" "firefox:1" "webkit:1")
    string(REPLACE ":" ";" parts ${run})
    list(GET parts 0 engine)
    list(GET parts 1 ratio)
    set(command node ${CMAKE_CURRENT_SOURCE_DIR}/compare/compare.js ${engine} ${ratio}
                $<TARGET_FILE:morva_expect> - ${MORVA_COMPARED_ISLANDS})
    if(engine STREQUAL "webkit")
      set(command bash ${CMAKE_CURRENT_SOURCE_DIR}/support/with_xvfb.sh 1280x1024x24 ${command})
    endif()
    add_test(NAME compare_${engine}_${ratio} COMMAND ${command})
    set_tests_properties(compare_${engine}_${ratio} PROPERTIES
      FIXTURES_REQUIRED "web_build;web_node_modules" LABELS "web;${engine};compare" TIMEOUT 600
      ENVIRONMENT "MORVA_WEB_DIST=${MORVA_WEB_BUILD}/test-site/web;MORVA_LAYOUT=${CMAKE_BINARY_DIR}/layout.json;PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1;PUPPETEER_SKIP_DOWNLOAD=1")
    if(engine STREQUAL "webkit")
      # About twenty seconds on two loaded cores.
      set_tests_properties(compare_${engine}_${ratio} PROPERTIES TIMEOUT 180)
    endif()
  endforeach()
  # The product's page into dist/, checked for the tests' hooks. After the tests' build, in the
  # same folder: it only links the product's page and writes the site.
  add_test(NAME web_product_holds_no_hooks
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/product_check.sh web)
  set_tests_properties(web_product_holds_no_hooks PROPERTIES FIXTURES_REQUIRED web_build
                       LABELS "web;product" TIMEOUT 900)
endif()

if(MORVA_TEST_WINDOWS)
  set(session ${CMAKE_CURRENT_SOURCE_DIR}/wine/session.sh ${MORVA_WINDOWS_BUILD})
  set(exe ${MORVA_WINDOWS_BUILD}/src/ui/hosts/win32/morva.exe)
  add_test(NAME windows_build COMMAND ${root}/tools/windows.sh test-build)
  set_tests_properties(windows_build PROPERTIES FIXTURES_SETUP windows_build LABELS win32
                       TIMEOUT 1800)
  # The Wine prefix, made once in the build folder and shared by every Wine test; one Wine
  # session at a time (wine_session), as each has its own wine server and screen.
  add_test(NAME wine_prefix COMMAND ${session} true)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix FIXTURES_REQUIRED
                       windows_build LABELS win32 RESOURCE_LOCK wine_session TIMEOUT 600)
  # The engine's tests under Wine, as the Windows build folder registers them (Wine is the
  # cross build's emulator).
  add_test(NAME win32_engine_tests
           COMMAND ${session} ctest --test-dir ${MORVA_WINDOWS_BUILD} -R "^morva_tests$"
                   --output-on-failure)
  add_test(NAME win32_exe_checks
           COMMAND ${session} /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/wine/exe_checks.py
                   ${exe} ${MORVA_WINDOWS_BUILD}/tests/morva_harness.exe)
  add_test(NAME win32_random_input
           COMMAND ${session} bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/random_input.sh ${exe} 3000)
  set_tests_properties(win32_engine_tests win32_exe_checks win32_random_input PROPERTIES
                       FIXTURES_REQUIRED "windows_build;wine_prefix" RESOURCE_LOCK wine_session
                       TIMEOUT 900)
  set_tests_properties(win32_engine_tests PROPERTIES LABELS "win32;engine")
  set_tests_properties(win32_exe_checks PROPERTIES LABELS win32)
  set_tests_properties(win32_random_input PROPERTIES LABELS "win32;soak"
                       ENVIRONMENT MORVA_LAYOUT=${CMAKE_BINARY_DIR}/layout.json)
  # The islands of the cross-host comparison on morva.exe (tests/compare/), at 100 %.
  add_test(NAME compare_wine_1
           COMMAND ${session} node ${CMAKE_CURRENT_SOURCE_DIR}/compare/compare.js wine 1
                   $<TARGET_FILE:morva_expect> ${exe} ${MORVA_COMPARED_ISLANDS})
  set_tests_properties(compare_wine_1 PROPERTIES FIXTURES_REQUIRED "windows_build;wine_prefix"
                       RESOURCE_LOCK wine_session LABELS "win32;compare" TIMEOUT 600)
  # morva.exe alone into the zip in dist/, its imports and its strings checked.
  add_test(NAME win32_product_holds_no_hooks
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/product_check.sh win32)
  set_tests_properties(win32_product_holds_no_hooks PROPERTIES FIXTURES_REQUIRED windows_build
                       LABELS "win32;product" TIMEOUT 900)
endif()
