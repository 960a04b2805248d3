#pragma once
// The memory of the document trees. A large drawing's tree is millions of
// small blocks, allocated and freed at a rate where a shared lock or a
// general-purpose heap shows in the profile. Each thread takes the tree's
// small blocks from its own pool, without a lock: spans of blocks of one
// size, cut from large regions, and size-class free lists of what it freed.
// A block carries no header (a span's size and pool are in its region's
// table), so a node takes no more than its size. A block freed on another
// thread goes back to the pool it came from through a lock-free list.
// Regions are faulted in ahead of use in runs of small pages, without huge
// pages: zeroing those held up the work for tens of milliseconds at a time.
// Larger blocks, and blocks libxml2 took from malloc before this was
// installed, come from and go back to malloc.

// Makes libxml2 allocate through these pools; once per process, before
// the first document. Later calls do nothing.
void InstallXMLMemory();

