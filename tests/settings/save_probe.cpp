// save_probe PATH: saves every field as "4242" to PATH. Exit 0 on success,
// 2 with the failure's message on standard output when it cannot write.
// save_probe --check: exit 0, to see that the probe can run at all.
#include <cstdio>
#include <cstring>

#include "tallymint/settings_file.h"

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  if (std::strcmp(argv[1], "--check") == 0) return 0;
  try {
    tallymint::SaveFields(QString::fromLocal8Bit(argv[1]),
                          [](tallymint::Field) { return QStringLiteral("4242"); });
  } catch (const tallymint::ESettingsWriteError& failure) {
    std::fputs(failure.what(), stdout);
    return 2;
  }
  return 0;
}
