# tavro_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One static library per folder, exported as Tavro::<name>.
function(tavro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(tavro_${name} STATIC ${ARG_SOURCES})
  add_library(Tavro::${name} ALIAS tavro_${name})
  target_include_directories(tavro_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tavro_${name} PUBLIC Qt6::Core ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_precompile_headers(tavro_${name} REUSE_FROM tavro_pch)
endfunction()

# One precompiled header shared by every library and test (Qt headers are the bulk of the build).
add_library(tavro_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(tavro_pch PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
target_precompile_headers(tavro_pch PRIVATE
  <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
  <QtCore/QMap> <QtCore/QDateTime> <QtCore/QByteArray> <QtCore/QDebug> <QtCore/QFile>
  <QtCore/QDir> <QtWidgets/QWidget> <functional> <memory> <optional> <vector> <string>)

# tavro_test(<name> SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
function(tavro_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM tavro_pch)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
