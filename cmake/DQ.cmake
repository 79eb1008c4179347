# Helpers that keep the per-folder CMake files out of the way: a folder's sources are
# globbed, so adding a unit means adding its .h/.cpp pair and nothing else.

set(DQ_PCH_HEADERS
  <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QHash> <QtCore/QObject>
  <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QDate> <QtCore/QDateTime>
  <functional> <memory> <optional> <string> <vector>)
set(DQ_PCH_WIDGETS <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLabel>
  <QtWidgets/QPushButton> <QtWidgets/QLineEdit> <QtWidgets/QTableView>)

# dq_library(name folder deps...): every *.cpp and *.h directly in folder except *_main.cpp
function(dq_library name folder)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(FILTER _src EXCLUDE REGEX "_main\\.cpp$")
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/${folder})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    target_precompile_headers(${name} PRIVATE ${DQ_PCH_HEADERS} ${DQ_PCH_WIDGETS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/${folder})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

function(dq_program name main)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${main})
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# dq_test(name folder deps...): one GoogleTest program per tests/<folder>, cases listed in ctest.
function(dq_test name folder)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE dq_testmain ${ARGN} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE DQ_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
                                              DQ_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_precompile_headers(${name} PRIVATE ${DQ_PCH_HEADERS} <gtest/gtest.h>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "DQ_LOCK_TIMEOUT_MS=2000"
               TIMEOUT 300)
endfunction()
