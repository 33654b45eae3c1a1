# Fails, naming the file, the line and the wall, when a source file includes a header from
# across a layer's wall:
#   cmake -DSOURCE_DIR=<the source tree> -P cmake/CheckLayerIncludes.cmake
#
# Every folder has a layer and may include the headers of the layers listed for it. A quoted
# include belongs to the layer of its path ("game/player/vel_player.h" to game, a test's own
# helper "tests/game/player/player_fixture.h" to game as well). Angle-bracket headers other than
# the C++ standard library's are third-party or system headers: only the engine's backend files,
# the room service's codec and transport, the one XML reader in world/layout/, the programs and
# the tests use them.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "pass -DSOURCE_DIR=<the source tree>")
endif()

# The layers a folder's files may include. The autopilot library reads the game and drives the
# engine's input, never the world's content; its tests build the world's scenes to play in.
set(may_engine engine)
set(may_net net)
set(may_server net server)
set(may_game engine net game)
set(may_world engine net game world)
set(may_autopilot engine net game autopilot)
set(may_app engine net game world autopilot app)
set(may_tests_engine engine)
set(may_tests_net net)
set(may_tests_game engine net game)
set(may_tests_world engine net game world)
set(may_tests_autopilot engine net game world autopilot)
set(may_tests_scenarios engine net game world autopilot scenarios)
set(may_tests_app engine net game world autopilot scenarios app)

# The files that may include a third-party or system header, and which ones: the engine's
# backends, the room service's codec, transport and Redis directory, and the world's layout reader.
set(backends
    "^engine/physics/(detail/[a-z_]+\\.h|[a-z_]+\\.cpp)$"
    "^(btBulletDynamicsCommon\\.h|BulletCollision/.+|BulletDynamics/.+|LinearMath/.+)$"
    "^engine/prefs/sqlite_store\\.cpp$" "^(sqlite3\\.h|fmt/.+|fcntl\\.h|sys/file\\.h|unistd\\.h)$"
    # The store's tests damage and inspect database files with SQLite itself.
    "^tests/engine/prefs/[a-z_]+_test\\.cpp$" "^sqlite3\\.h$"
    "^engine/math/matrix4x4\\.cpp$" "^glm/.+$"
    "^engine/platform/application\\.cpp$" "^(spawn\\.h|sys/wait\\.h)$"
    "^net/codec\\.cpp$" "^msgpack\\.hpp$"
    "^net/chat_codec\\.cpp$" "^msgpack\\.hpp$"
    "^net/transport\\.cpp$" "^enet/enet\\.h$"
    "^net/redis_directory\\.cpp$" "^hiredis/hiredis\\.h$"
    # A worker waits on its hosts' sockets between ticks.
    "^net/room_server\\.cpp$" "^poll\\.h$"
    "^world/layout/world_layout\\.cpp$" "^pugixml\\.hpp$"
    "^engine/platform/curl_http_client\\.cpp$" "^(curl/curl\\.h|dlfcn\\.h)$"
    "^engine/platform/property_list\\.cpp$" "^pugixml\\.hpp$"
    "^world/layout/quest_layout\\.cpp$" "^pugixml\\.hpp$")

# The layer a path belongs to: for a source file, the key of the rules above; for an included
# header, the layer it counts as. Empty for a path outside every layer.
function(layer_of path out)
  set(layer "")
  if(path MATCHES "^tests/support/session_")
    set(layer tests_autopilot)  # the real game scene, pressed through the autopilot's driver
  elseif(path MATCHES "^tests/support/")
    set(layer tests_engine)
  elseif(path MATCHES "^tests/soak/")
    set(layer tests_scenarios)
  elseif(path MATCHES "^tests/(engine|net|game|world|autopilot|scenarios|app)/")
    set(layer tests_${CMAKE_MATCH_1})
  elseif(path MATCHES "^(engine|net|server|game|world|autopilot|app)/")
    set(layer ${CMAKE_MATCH_1})
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

function(third_party_allowed file key header out)
  set(allowed FALSE)
  if(key MATCHES "^(app|server|tests_app)$")
    set(allowed TRUE)  # the programs own the window, GL, audio, image and option libraries
  elseif(key MATCHES "^tests_" AND (header MATCHES "^(gtest|gmock)/" OR
                                   header MATCHES "^(sys/|netinet/)?[a-z_]+\\.h$"))
    # GoogleTest and the C and POSIX headers tests use to run programs, watch descriptors and
    # find free ports.
    set(allowed TRUE)
  else()
    set(pairs ${backends})
    while(pairs)
      list(POP_FRONT pairs file_pattern header_pattern)
      if(file MATCHES "${file_pattern}" AND header MATCHES "${header_pattern}")
        set(allowed TRUE)
        break()
      endif()
    endwhile()
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# "path:line" of the first line of `file` that is `text`.
function(where file text out)
  file(READ "${SOURCE_DIR}/${file}" content)
  string(FIND "${content}" "${text}" at)
  string(SUBSTRING "${content}" 0 ${at} before)
  string(REGEX MATCHALL "\n" newlines "${before}")
  list(LENGTH newlines line)
  math(EXPR line "${line} + 1")
  set(${out} "${file}:${line}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/engine/*.h" "${SOURCE_DIR}/engine/*.cpp"
     "${SOURCE_DIR}/net/*.h" "${SOURCE_DIR}/net/*.cpp"
     "${SOURCE_DIR}/server/*.h" "${SOURCE_DIR}/server/*.cpp"
     "${SOURCE_DIR}/game/*.h" "${SOURCE_DIR}/game/*.cpp"
     "${SOURCE_DIR}/world/*.h" "${SOURCE_DIR}/world/*.cpp"
     "${SOURCE_DIR}/autopilot/*.h" "${SOURCE_DIR}/autopilot/*.cpp"
     "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp"
     "${SOURCE_DIR}/tests/*.h" "${SOURCE_DIR}/tests/*.cpp")

set(faults "")
set(checked 0)
foreach(file IN LISTS sources)
  layer_of("${file}" key)
  if(NOT key)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      layer_of("${header}" layer)
      string(REGEX REPLACE "^tests_" "" layer "${layer}")
      if(NOT layer)
        where("${file}" "${line}" at)
        list(APPEND faults "${at}: \"${header}\" is not in any layer's folder")
      elseif(NOT layer IN_LIST may_${key})
        where("${file}" "${line}" at)
        string(REPLACE ";" ", " may "${may_${key}}")
        list(APPEND faults
             "${at}: \"${header}\" belongs to ${layer}/, and this folder may include only ${may}")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "^[a-z_0-9]+$")  # the C++ standard library's headers
        third_party_allowed("${file}" "${key}" "${header}" allowed)
        if(NOT allowed)
          where("${file}" "${line}" at)
          string(CONCAT fault "${at}: <${header}> is a third-party or system header, which only "
                 "the backends of engine/ and net/, world/layout/ and the programs include")
          list(APPEND faults "${fault}")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  string(REPLACE ";" "\n  " listed "${faults}")
  message(FATAL_ERROR "${count} include(s) across a layer's wall:\n  ${listed}")
endif()
message(STATUS "${checked} files keep to their layers' walls")
