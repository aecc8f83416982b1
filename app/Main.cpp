// The program's entry: the command line becomes a map name and program names.
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "app/Vokri.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const Main::Names names = Main::namesFromArguments(arguments);
  Vokri::vokriRun(names.mapName, names.programNames);
  return 0;
}
