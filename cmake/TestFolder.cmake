# Every test_*.cpp of the including folder becomes one test executable linking TEST_DEPS.
file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
foreach(_src ${_tests})
  get_filename_component(_name ${_src} NAME_WE)
  string(REPLACE "/" "_" _prefix "${TEST_PREFIX}")
  tavro_test(${_prefix}_${_name} SOURCES ${_src} DEPS ${TEST_DEPS})
endforeach()
