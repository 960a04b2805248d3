#include "XMLMemory.h"

#include <libxml/xmlmemory.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

struct TPool;  // one thread's blocks

constexpr unsigned RegionShift = 26;  // 64 MiB regions, aligned to their size
constexpr std::size_t RegionSize = std::size_t{1} << RegionShift;
constexpr unsigned SpanShift = 16;  // 64 KiB spans, each of blocks of one size
constexpr std::size_t SpanSize = std::size_t{1} << SpanShift;
constexpr std::size_t SpansPerRegion = RegionSize / SpanSize;
constexpr unsigned AddressBits = 48;  // where the system maps by default
constexpr std::size_t RegionSlots = std::size_t{1} << (AddressBits - RegionShift);
constexpr std::size_t PopulateStep = std::size_t{1} << 20;  // faulted in at once
constexpr std::size_t Granule = 16;    // alignment and size step
constexpr std::size_t MaxBlock = 512;  // larger blocks come from malloc
constexpr std::size_t ClassCount = MaxBlock / Granule + 1;

// Which address ranges are regions: one bit per possible region, set once
// and never cleared, read without a lock.
class TRegionMap {
public:
  bool Holds(const void* memory) const {
    const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(memory) >> RegionShift;
    return slot < RegionSlots && (bits_[slot / 64].load(std::memory_order_acquire) >> (slot % 64) & 1);
  }
  void Add(const void* region) {
    const std::uintptr_t slot = reinterpret_cast<std::uintptr_t>(region) >> RegionShift;
    bits_[slot / 64].fetch_or(std::uint64_t{1} << (slot % 64), std::memory_order_release);
  }

private:
  std::atomic<std::uint64_t> bits_[RegionSlots / 64] = {};
};

TRegionMap RegionMap;  // zero-initialised before any code runs; its pages are touched only where used

// What the blocks of a span are: their pool and size class. The blocks
// carry no header; a region's first span holds the table of its spans.
struct TSpanInfo {
  TPool* Owner;
  std::size_t SizeClass;
};
static_assert(SpansPerRegion * sizeof(TSpanInfo) <= SpanSize);

TSpanInfo& SpanOf(const void* memory) {
  const auto address = reinterpret_cast<std::uintptr_t>(memory);
  auto* table = reinterpret_cast<TSpanInfo*>(address & ~(RegionSize - 1));
  return table[(address & (RegionSize - 1)) >> SpanShift];
}

// A new region, aligned to its size so that an address names its slot and
// its span table; none when the system has no room or maps it out of the
// map's reach.
char* NewRegion() {
  void* memory = mmap(nullptr, 2 * RegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  char* raw = static_cast<char*>(memory);
  char* begin = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + RegionSize - 1) & ~(RegionSize - 1));
  if (begin > raw) munmap(raw, static_cast<std::size_t>(begin - raw));
  if (raw + 2 * RegionSize > begin + RegionSize)
    munmap(begin + RegionSize, static_cast<std::size_t>(raw + 2 * RegionSize - (begin + RegionSize)));
  if ((reinterpret_cast<std::uintptr_t>(begin) >> RegionShift) >= RegionSlots) {
    munmap(begin, RegionSize);
    return nullptr;
  }
  RegionMap.Add(begin);
  return begin;
}

// One thread's blocks. Only its thread takes from it; any thread gives back.
struct alignas(64) TPool {
  char* Free[ClassCount] = {};  // freed blocks, linked through their first word
  char* Next[ClassCount] = {};  // the unused rest of each class's span
  char* SpanEnd[ClassCount] = {};
  char* Region = nullptr;  // where the next span comes from
  char* RegionEnd = nullptr;
  char* Populated = nullptr;
  std::atomic<char*> Returned{nullptr};  // freed on other threads

  void* Allocate(std::size_t sizeClass) {
    char* block = Free[sizeClass];
    if (!block && Returned.load(std::memory_order_relaxed)) {
      TakeBackReturned();
      block = Free[sizeClass];
    }
    if (block) {
      std::memcpy(&Free[sizeClass], block, sizeof block);
      return block;
    }
    const std::size_t bytes = sizeClass * Granule;
    if (!Next[sizeClass] || Next[sizeClass] + bytes > SpanEnd[sizeClass]) {
      char* span = NewSpan();
      if (!span) return nullptr;
      SpanOf(span) = {this, sizeClass};
      Next[sizeClass] = span;
      SpanEnd[sizeClass] = span + SpanSize;
    }
    block = Next[sizeClass];
    Next[sizeClass] += bytes;
    return block;
  }

  void FreeHere(char* block, std::size_t sizeClass) {
    std::memcpy(block, &Free[sizeClass], sizeof block);
    Free[sizeClass] = block;
  }

  void FreeElsewhere(char* block) {
    char* head = Returned.load(std::memory_order_relaxed);
    do std::memcpy(block, &head, sizeof head);
    while (!Returned.compare_exchange_weak(head, block, std::memory_order_release, std::memory_order_relaxed));
  }

private:
  char* NewSpan() {
    if (!Region || Region == RegionEnd) {
      Region = Populated = NewRegion();
      if (!Region) return nullptr;
      RegionEnd = Region + RegionSize;
      Region += SpanSize;  // the span table
    }
    char* span = Region;
    Region += SpanSize;
    if (Region > Populated) Populate();
    return span;
  }

  void TakeBackReturned() {
    for (char* block = Returned.exchange(nullptr, std::memory_order_acquire); block;) {
      char* next;
      std::memcpy(&next, block, sizeof next);
      FreeHere(block, SpanOf(block).SizeClass);
      block = next;
    }
  }

  // One system call faults in the next step of the region instead of one
  // fault per page; without it (an older system) the pages fault as used.
  void Populate() {
    char* from = std::max(Populated, Region - SpanSize);
    char* until = std::min(RegionEnd, from + PopulateStep);
#ifdef MADV_POPULATE_WRITE
    madvise(from, static_cast<std::size_t>(until - from), MADV_POPULATE_WRITE);
#endif
    Populated = until;
  }
};

// Pools of threads that ended, for the threads that start later: their
// blocks may still be in use.
class TPoolShelf {
public:
  TPool* Take() {
    std::lock_guard lock(mutex_);
    if (shelved_.empty()) return new TPool;
    TPool* pool = shelved_.back();
    shelved_.pop_back();
    return pool;
  }
  void Shelve(TPool* pool) {
    std::lock_guard lock(mutex_);
    shelved_.push_back(pool);
  }

private:
  std::mutex mutex_;
  std::vector<TPool*> shelved_;
};

TPoolShelf& Shelf() {
  static TPoolShelf* shelf = new TPoolShelf;  // lives as long as any thread may end
  return *shelf;
}

thread_local TPool* ThreadPool = nullptr;
thread_local bool ThreadEnded = false;

// Shelves the thread's pool when the thread ends.
struct TThreadPoolOwner {
  TThreadPoolOwner() { ThreadPool = Shelf().Take(); }
  ~TThreadPoolOwner() {
    Shelf().Shelve(ThreadPool);
    ThreadPool = nullptr;
    ThreadEnded = true;
  }
};

TPool* CurrentPool() {
  if (!ThreadPool && !ThreadEnded) {
    thread_local TThreadPoolOwner owner;
  }
  return ThreadPool;
}

void* XMLAllocate(std::size_t size) {
  if (size > MaxBlock) return std::malloc(size);
  TPool* pool = CurrentPool();
  if (!pool) return std::malloc(size);  // a thread past its end
  void* block = pool->Allocate(std::max<std::size_t>(1, (size + Granule - 1) / Granule));
  return block ? block : std::malloc(size);
}

void XMLFree(void* memory) {
  if (!RegionMap.Holds(memory)) return std::free(memory);
  const TSpanInfo& span = SpanOf(memory);
  if (span.Owner == ThreadPool) span.Owner->FreeHere(static_cast<char*>(memory), span.SizeClass);
  else span.Owner->FreeElsewhere(static_cast<char*>(memory));
}

void* XMLReallocate(void* memory, std::size_t size) {
  if (!memory) return XMLAllocate(size);
  if (!RegionMap.Holds(memory)) return std::realloc(memory, size);
  const std::size_t capacity = SpanOf(memory).SizeClass * Granule;
  if (size <= capacity) return memory;
  void* moved = XMLAllocate(size);
  if (!moved) return nullptr;
  std::memcpy(moved, memory, capacity);
  XMLFree(memory);
  return moved;
}

char* XMLDuplicate(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(XMLAllocate(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

void InstallXMLMemory() {
#if !defined(__SANITIZE_ADDRESS__)  // under AddressSanitizer every block stays its own, to be checked
  static std::once_flag once;
  std::call_once(once, [] { xmlMemSetup(XMLFree, XMLAllocate, XMLReallocate, XMLDuplicate); });
#endif
}
