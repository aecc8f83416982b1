// The board's picture cache, seen from outside only by the tests.
//
// The board loads each picture on its first use and keeps it for the rest of the process, which
// is what the program wants, but a test process paints many boards from many picture folders.
// Forgetting every picture puts the board back in the state of a freshly started program: the
// next paint loads its pictures anew, relative to the working directory at that moment. Nothing
// in the program calls it.
#pragma once

namespace Vokri::BoardPictures {

void forgetAll();

}  // namespace Vokri::BoardPictures
