// The devices a program works with, handed from its entry to the console and the programs.
#pragma once

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/loader.h"
#include "platform/printer.h"
#include "platform/screen.h"

namespace platform {

struct Devices {
  Screen& screen;
  Keyboard& keyboard;
  Printer& printer;
  FileSystem& files;
  Loader& loader;
};

}  // namespace platform
