// LDSeals: objects of a program that lie in its arena and own nothing outside it need no
// destructor call when the program goes, as the arena's blocks take them all at once. Such an
// object is sealed once it is final (a complete rung's rows and their elements): a release may
// then pass it by without reading it. A sealed object that changes in a way that could make it
// own something breaks its seal, and the first break anywhere makes every release from then on
// run every destructor, as if nothing were sealed: a seal is only trusted while none was broken.
#pragma once

#include <atomic>

class LDSeals {
  public:
    static void Break() { s_Broken.store(true, std::memory_order_relaxed); }
    static bool Intact() { return !s_Broken.load(std::memory_order_relaxed); }

  private:
    static inline std::atomic<bool> s_Broken{false};
};
