// The window tests share one application object, as the program does. Run
// with --break-even-child the binary is instead a child program for the
// regional settings test: see regional_test.cpp.
#include <gtest/gtest.h>

#include <cstring>

#include "lifetime/application.h"
#include "window_fixture.h"

int main(int argc, char** argv) {
  // Not a test run: the child program that the German-locale test starts.
  if (argc == 2 && std::strcmp(argv[1], "--break-even-child") == 0) {
    tallymint::Application application(argc, argv);
    return RunBreakEvenChild();
  }
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests, as CTest does at build time, needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  tallymint::Application application(argc, argv);
  return RUN_ALL_TESTS();
}
