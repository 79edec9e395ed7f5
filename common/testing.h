// Support for the unit tests of this library and of the code built on it. A test program that
// includes this header has fatalError throw FatalErrorThrown, from before its first test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/fatal.h"

class FatalErrorsThrow : public ::testing::Environment {
 public:
  void SetUp() override { throwOnFatalErrorForTests(); }
};
inline ::testing::Environment* const kFatalErrorsThrow =
    ::testing::AddGlobalTestEnvironment(new FatalErrorsThrow);

// A double written exactly, for failure messages: hexadecimal, then 17 significant digits.
inline std::string exact(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%.17g)", value, value);
  return text;
}

// The message of the fatal error that `step` ends in, or "" when it completes.
inline std::string fatalMessageOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const FatalErrorThrown& error) {
    return error.message;
  }
  return "";
}

// Keeps what a channel writes: a line end as "\n", a screen clear as "<CLS>".
class TextSink : public Sink {
 public:
  void write(std::string_view characters) override { text += characters; }
  void lineEnd() override { text += '\n'; }
  void clear() override { text += "<CLS>"; }
  std::string text;
};

// The screen and printer bound to text sinks for each test.
class ChannelsAsText : public ::testing::Test {
 protected:
  void SetUp() override { useSinksForTests(&screenOut, &printerOut); }
  void TearDown() override { useSinksForTests(nullptr, nullptr); }

  TextSink screenOut, printerOut;
};
