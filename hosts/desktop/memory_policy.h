// How the desktop process hands freed memory back to the system.
#pragma once

namespace desktop {

// Large blocks (decoded pictures and sounds, the GL driver's textures) get
// pages of their own that go back to the system when freed. Left to itself,
// the allocator raises that threshold each time such a block is freed, and
// later pictures then come from the heaps of the threads that decoded them,
// which keep their freed pages: tens of MiB over a launch's warm-up.
// Call before the first thread starts.
void returnLargeBlocksToSystem();

}  // namespace desktop
