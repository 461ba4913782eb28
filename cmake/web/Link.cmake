# How the browser build's executable is linked: WebGL 2 only, a growing heap, the file systems
# the page mounts (IndexedDB for the save), and Asyncify, which lets the game's own loop hand
# control back to the page at each frame's end. The page calls main itself once the save is
# loaded from IndexedDB, so nothing runs at load.
target_link_options(hunt PRIVATE
  -O2 -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=5242880 -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=262144
  -sENVIRONMENT=web -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/sdl_js_needs.json -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','callMain','ccall','addRunDependency','removeRunDependency','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']")
# The version the desktop build sets where it installs the game.
target_compile_definitions(hunt_app_core PRIVATE HUNT_VERSION="${PROJECT_VERSION}")
