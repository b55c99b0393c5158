# The board application: panel, desktop window or headless presenter, touch, card, power, script and
# event log (library kvrboard_app, program kvr-board), the test program kvr-testprog and their tests.
find_package(SDL2 REQUIRED)
find_package(PNG REQUIRED)

set(KVR_BOARD_APP_DIR ${CMAKE_CURRENT_SOURCE_DIR})
file(GLOB KVR_BOARD_APP_SOURCES CONFIGURE_DEPENDS
     ${KVR_BOARD_APP_DIR}/src/app_*.cpp ${KVR_BOARD_APP_DIR}/src/panel_*.cpp
     ${KVR_BOARD_APP_DIR}/src/script_*.cpp)
list(REMOVE_ITEM KVR_BOARD_APP_SOURCES ${KVR_BOARD_APP_DIR}/src/app_main.cpp)

# The event log's reader alone: the board's script and the tests of a unit read the log with it.
add_library(kvrboard_eventlog STATIC ${KVR_BOARD_APP_DIR}/src/eventlog.cpp)
target_include_directories(kvrboard_eventlog PUBLIC ${KVR_BOARD_APP_DIR}/src
                                             PRIVATE ${CMAKE_SOURCE_DIR}/platform/standin)

add_library(kvrboard_app STATIC ${KVR_BOARD_APP_SOURCES})
target_include_directories(kvrboard_app PUBLIC ${KVR_BOARD_APP_DIR}/src ${KVR_BOARD_APP_DIR}/include)
target_link_libraries(kvrboard_app PUBLIC kvrboard_eventlog kvrboard_core kvrmedia kvrplatform_standin Threads::Threads PRIVATE SDL2::SDL2 PNG::PNG)

add_executable(kvr-board ${KVR_BOARD_APP_DIR}/src/app_main.cpp)
target_link_libraries(kvr-board PRIVATE kvrboard_app)

add_executable(kvr-testprog ${KVR_BOARD_APP_DIR}/testprog/testprog.cpp)
target_include_directories(kvr-testprog PRIVATE ${KVR_BOARD_APP_DIR}/include)
target_link_libraries(kvr-testprog PRIVATE kvrplatform_standin kvrcontract)

file(GLOB KVR_BOARD_APP_TESTS CONFIGURE_DEPENDS ${KVR_BOARD_APP_DIR}/tests/script_test.cpp
     ${KVR_BOARD_APP_DIR}/tests/eventlog_test.cpp ${KVR_BOARD_APP_DIR}/tests/panel_test.cpp
     ${KVR_BOARD_APP_DIR}/tests/options_test.cpp)
add_executable(board_app_tests ${KVR_BOARD_APP_TESTS})
target_link_libraries(board_app_tests PRIVATE kvrboard_app PNG::PNG GTest::gtest_main)
gtest_discover_tests(board_app_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
