# The shared leaderboards: the API types both ends use (dd_scores), the
# server dribble-scores (dd_server and its main), and its tests, which run
# against SQLite and against a throwaway PostgreSQL that ctest starts before
# them and stops after them (scripts/pg_scratch).
pkg_check_modules(DD_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(DD_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(DD_PQXX REQUIRED IMPORTED_TARGET libpqxx libpq)
find_package(OpenSSL REQUIRED)

file(GLOB DD_SCORES_SOURCES CONFIGURE_DEPENDS src/scores/*.cpp)
add_library(dd_scores STATIC ${DD_SCORES_SOURCES})
set_target_properties(dd_scores PROPERTIES UNITY_BUILD ${DD_UNITY})
target_include_directories(dd_scores PUBLIC src)
target_link_libraries(dd_scores PUBLIC nlohmann_json::nlohmann_json)
target_compile_options(dd_scores PRIVATE ${DD_WARNINGS})

file(GLOB DD_SERVER_SOURCES CONFIGURE_DEPENDS src/server/*.cpp)
list(FILTER DD_SERVER_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(dd_server STATIC ${DD_SERVER_SOURCES})
set_target_properties(dd_server PROPERTIES UNITY_BUILD ${DD_UNITY})
target_include_directories(dd_server PUBLIC src ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(dd_server PUBLIC dd_scores Threads::Threads
                      PRIVATE PkgConfig::DD_HTTPLIB PkgConfig::DD_SQLITE PkgConfig::DD_PQXX OpenSSL::Crypto)
target_compile_options(dd_server PRIVATE ${DD_WARNINGS})

add_executable(dribble-scores src/server/main.cpp)
target_link_libraries(dribble-scores PRIVATE dd_server)
target_compile_options(dribble-scores PRIVATE ${DD_WARNINGS})

# tests/server/ keeps its sources in subfolders, so the generic loop over
# tests/ leaves it to this file: its tests need the PostgreSQL fixture.
file(GLOB_RECURSE DD_SERVER_TEST_SOURCES CONFIGURE_DEPENDS tests/server/*.cpp)
if(DD_SERVER_TEST_SOURCES)
  add_executable(test_server ${DD_SERVER_TEST_SOURCES})
  set_target_properties(test_server PROPERTIES UNITY_BUILD ${DD_UNITY})
  target_include_directories(test_server PRIVATE tests)
  target_link_libraries(test_server PRIVATE dd_server PkgConfig::DD_HTTPLIB GTest::gtest_main)
  target_compile_definitions(test_server PRIVATE DD_SOURCE_DIR="${CMAKE_SOURCE_DIR}" DD_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_compile_options(test_server PRIVATE ${DD_WARNINGS})
  add_dependencies(test_server dribble-scores)
  if(NOT DD_TEST_SET OR "test_server" IN_LIST DD_TEST_SET)
    add_dependencies(dd_tests test_server)
  endif()
  set(DD_PG_STATE ${CMAKE_BINARY_DIR}/pg-scratch)
  add_test(NAME ServerPostgres.Start COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg_scratch start ${DD_PG_STATE})
  add_test(NAME ServerPostgres.Stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg_scratch stop ${DD_PG_STATE})
  set_tests_properties(ServerPostgres.Start PROPERTIES FIXTURES_SETUP dd_postgres TIMEOUT 120)
  set_tests_properties(ServerPostgres.Stop PROPERTIES FIXTURES_CLEANUP dd_postgres TIMEOUT 60)
  gtest_discover_tests(test_server WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "DD_TEST_POSTGRES_STATE=${DD_PG_STATE}"
                                  FIXTURES_REQUIRED dd_postgres TIMEOUT 300
                       DISCOVERY_TIMEOUT 60)
endif()

# The bounded load on loopback (bench/scores/): scripts/bench runs it at full
# size; ctest runs a small one on each back end.
add_executable(dd_scores_load bench/scores/scores_load.cpp tests/server/support/server_process.cpp
               tests/server/support/test_stores.cpp)
target_include_directories(dd_scores_load PRIVATE tests)
target_link_libraries(dd_scores_load PRIVATE dd_server PkgConfig::DD_HTTPLIB GTest::gtest)
target_compile_definitions(dd_scores_load PRIVATE DD_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_compile_options(dd_scores_load PRIVATE ${DD_WARNINGS})
add_dependencies(dd_scores_load dribble-scores)
if(TARGET test_server)
  add_dependencies(test_server dd_scores_load)
  add_test(NAME ServerLoad.SmallOnSqlite COMMAND dd_scores_load --clients 20 --reports 20)
  add_test(NAME ServerLoad.SmallOnPostgres
           COMMAND sh -c "exec \"$0\" --clients 20 --reports 20 --postgres \"$(cat \"$1\"/conninfo)\""
                   $<TARGET_FILE:dd_scores_load> ${DD_PG_STATE})
  set_tests_properties(ServerLoad.SmallOnSqlite ServerLoad.SmallOnPostgres PROPERTIES TIMEOUT 120)
  set_tests_properties(ServerLoad.SmallOnPostgres PROPERTIES FIXTURES_REQUIRED dd_postgres)
endif()

# The game's client of the server (src/engine/services/remote_game_services.cpp)
# shares the API's types and sends through libcurl, which it opens with its
# first request (src/engine/system/late_library.h): only its header is needed
# to build.
pkg_check_modules(DD_CURL REQUIRED libcurl)
target_link_libraries(dd_engine_services PRIVATE dd_scores)
target_include_directories(dd_engine_services SYSTEM PRIVATE ${DD_CURL_INCLUDE_DIRS})
target_link_libraries(dd_engine PUBLIC dd_scores)
# The client's tests start a real server.
if(TARGET test_online)
  target_sources(test_online PRIVATE tests/server/support/server_process.cpp tests/server/support/test_stores.cpp)
  target_link_libraries(test_online PRIVATE dd_server PkgConfig::DD_HTTPLIB)
  add_dependencies(test_online dribble-scores)
endif()
