# TAVRO_FUZZ: instrument every target for the fuzz targets of tests/fuzz (clang only).
option(TAVRO_FUZZ "Build with libFuzzer coverage, AddressSanitizer and UBSan (clang)" OFF)
if(TAVRO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# tavro_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One static library per folder, exported as Tavro::<name>.
function(tavro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(tavro_${name} STATIC ${ARG_SOURCES})
  add_library(Tavro::${name} ALIAS tavro_${name})
  set_property(GLOBAL APPEND PROPERTY TAVRO_LIBRARIES ${name})
  target_include_directories(tavro_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tavro_${name} PUBLIC tavro_qt ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_precompile_headers(tavro_${name} REUSE_FROM tavro_pch)
endfunction()

# Every target links the same Qt modules, so that all compile with the same definitions and can
# share one precompiled header (Qt headers are the bulk of the build).
add_library(tavro_qt INTERFACE)
target_link_libraries(tavro_qt INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::Xml
                      Qt6::Network Qt6::PrintSupport Qt6::Svg Qt6::Multimedia
                      Qt6::MultimediaWidgets)
add_library(tavro_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
# ccache can reuse compiles that include a GCC precompiled header only with -fpch-preprocess.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endif()
target_link_libraries(tavro_pch PUBLIC tavro_qt)
target_precompile_headers(tavro_pch PRIVATE
  <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
  <QtCore/QMap> <QtCore/QDateTime> <QtCore/QByteArray> <QtCore/QDebug> <QtCore/QFile>
  <QtCore/QDir> <QtWidgets/QWidget> <functional> <memory> <optional> <vector> <string>)

# tavro_test(<name> SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
function(tavro_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tavro_qt ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  # Qt Test adds per-folder definitions that a shared precompiled header cannot match.
  list(FIND ARG_DEPS Qt6::Test _uses_qttest)
  if(_uses_qttest EQUAL -1)
    target_precompile_headers(${name} REUSE_FROM tavro_pch)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
