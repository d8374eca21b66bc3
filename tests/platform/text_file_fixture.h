#pragma once
// The text-file tests' fixture, shared by the portable cases and those of one host.

#include "platform/text_file.h"
#include "support/test_support.h"

class TextFileTestBase : public LauncherTest {
 protected:
  TextFile file;
};
